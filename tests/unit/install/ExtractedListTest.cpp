// The list of files installed from each file location, and the registration list texts.
#include <gtest/gtest.h>

#include "install/ExtractedList.h"
#include "install/PendingRegistration.h"

namespace cw::test {
namespace {

TEST(ExtractedList, RemembersTheLatestFilePerLocationAndOneLocationPerPath) {
  TExtractedList L;
  EXPECT_EQ("", L.Find(3));
  L.Set(3, "C:\\App\\a.dll");
  L.Set(7, "C:\\App\\b.dll");
  EXPECT_EQ("C:\\App\\a.dll", L.Find(3));
  // Location 7 now wrote over a.dll: location 3 no longer has a file of its own.
  L.Set(7, "c:\\app\\A.DLL");
  EXPECT_EQ("", L.Find(3));
  EXPECT_EQ("c:\\app\\A.DLL", L.Find(7));
  // b.dll is free again for others.
  L.Set(3, "C:\\App\\b.dll");
  EXPECT_EQ("c:\\app\\A.DLL", L.Find(7));
  EXPECT_EQ("C:\\App\\b.dll", L.Find(3));
}

TEST(PendingRegistration, ListFileAndRunOnceValue) {
  EXPECT_EQ("* List of files to be registered on the next reboot. DO NOT EDIT! *\r\n\r\n"
            "[s]C:\\App\\a.dll\r\n[t]C:\\App\\b.tlb\r\n",
            RegistrationListText({{"C:\\App\\a.dll", false, false}, {"C:\\App\\b.tlb", true, true}}));
  EXPECT_EQ("CobaltwiseRegFile.0000000001", RegistrationRunOnceName(1));
  EXPECT_EQ("CobaltwiseRegFile.0000012345", RegistrationRunOnceName(12345));
  EXPECT_EQ("C:\\WINDOWS\\cw-00ABC.exe /REG", RegistrationRunOnceCommand("C:\\WINDOWS\\cw-00ABC.exe"));
  EXPECT_EQ("\"C:\\My Temp\\cw-00ABC.exe\" /REG", RegistrationRunOnceCommand("C:\\My Temp\\cw-00ABC.exe"));
}

}  // namespace
}  // namespace cw::test
