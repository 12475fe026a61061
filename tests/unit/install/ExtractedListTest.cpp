// The list of files installed from each file location, and the registration list texts both ways.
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

TEST(PendingRegistration, TheRegistrationProgramReadsTheListBack) {
  const TPendingRegistrations items = {{"C:\\App\\a.dll", false, false},
                                       {"C:\\My App\\b.tlb", true, false},
                                       {"C:\\Program Files\\c.dll", false, false, TView::Bits64}};
  TPendingRegistrations read;
  ASSERT_TRUE(ParseRegistrationList(RegistrationListText(items), read));
  ASSERT_EQ(read.size(), 3u);
  EXPECT_EQ(read[0].Filename, "C:\\App\\a.dll");
  EXPECT_FALSE(read[0].TypeLib);
  EXPECT_EQ(read[0].View, TView::Bits32);
  EXPECT_EQ(read[1].Filename, "C:\\My App\\b.tlb");
  EXPECT_TRUE(read[1].TypeLib);
  EXPECT_EQ(read[2].Filename, "C:\\Program Files\\c.dll");
  EXPECT_FALSE(read[2].TypeLib);
  EXPECT_EQ(read[2].View, TView::Bits64);
  // Lines that are neither kind, and a last line without its line break.
  ASSERT_TRUE(ParseRegistrationList(RegistrationListText({}) + "junk\r\n[x]c.dll\r\n[s]\r\n[s]d.dll", read));
  ASSERT_EQ(read.size(), 1u);
  EXPECT_EQ(read[0].Filename, "d.dll");
  // Another file's text is no list.
  EXPECT_FALSE(ParseRegistrationList("[s]C:\\a.dll\r\n", read));
  EXPECT_FALSE(ParseRegistrationList("", read));
  EXPECT_TRUE(read.empty());
}

}  // namespace
}  // namespace cw::test
