#pragma once
// The loader program's resources for one setup: its icon and its version resource, so that the
// single file shows the product's icon and names the product, its version and its publisher; for
// a machine-wide setup its manifest asks for administrator rights, so that Windows elevates the
// single file once, when it starts.
//
// The program's own resource tree is read, its icon and version entries are replaced, and the
// whole tree is written into a new section appended to the image, to which the resource
// directory then points (the old section stays, unused). The rest of the image is unchanged,
// but for a signature, which is removed.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "cwbuild/Description.h"

namespace cw {

// The loader program's bytes with the new resources. IconFile (.ico) may be empty: the built-in
// icon is used. With RequireAdministrator the manifest's requested execution level becomes
// "requireAdministrator" (a program without one gets a warning: setup.exe then asks for
// elevation itself). A signed program loses its signature, which the change would break anyway,
// and a warning says so. Raises Exception when the program is no 32-bit PE image or the icon
// file is unusable.
std::vector<uint8_t> LoaderProgramWithResources(const std::filesystem::path& LoaderProgram,
                                                const std::filesystem::path& IconFile, const TVersionTexts& Texts,
                                                bool RequireAdministrator, std::vector<std::string>& Warnings);

// The same on bytes: Image is the program, Icon an .ico file's bytes; the names go into the
// error messages.
std::vector<uint8_t> ProgramWithResources(std::vector<uint8_t> Image, const std::filesystem::path& ImageName,
                                          const std::vector<uint8_t>& Icon, const std::string& IconName,
                                          const TVersionTexts& Texts, bool RequireAdministrator,
                                          std::vector<std::string>& Warnings);

}  // namespace cw
