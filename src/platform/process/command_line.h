// The command string of a started program, and its split into an argument vector with
// the Windows command-line rules, so a playlist written for either system starts the same
// program with the same arguments and never passes through a shell.
//
// Splitting rules: arguments are separated by blanks and tabs outside double quotes; a
// double quote toggles quoting; inside quotes "" is a literal quote; 2n backslashes before
// a quote give n backslashes and the quote acts, 2n+1 give n backslashes and a literal
// quote; other backslashes are literal. The first argument (the program) ends at the
// first blank outside quotes and has no backslash escapes, so "C:\dir\" stays whole.
// Pure standard C++: fuzzed with the key-text readers.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quillmar::process {

// Blanks and control characters removed at both ends.
std::string trimmedProperty(std::string_view text);

// commandLine alone when appName is empty, else the quoted appName, a blank, commandLine.
std::string composeCommandString(std::string_view appName, std::string_view commandLine);

std::vector<std::string> splitCommandLine(std::string_view commandString);

}  // namespace quillmar::process
