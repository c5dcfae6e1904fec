#pragma once
// MD5 digest of a file's content.
#include <string>

namespace quorvane::utils::md5 {

// The digest as 32 upper-case hexadecimal digits, or "" when the file cannot be opened
// or read. The file is read in pieces, never held whole.
std::string Md5(const std::string& path);

}  // namespace quorvane::utils::md5
