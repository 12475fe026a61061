#pragma once
// The authoring reference, generated from the tables that drive reading and writing: every
// record's fields with their types and defaults, every flag, every constant, setup.exe's
// switches and exit codes, the script's events and support functions. Markdown.
#include <string>

namespace cw {

std::string AuthoringReference();

}  // namespace cw
