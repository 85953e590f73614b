// Inside the shell layer: starting helper programs directly, with an
// argument list and never through a shell, so no argument is ever read
// as a command, an option or an expansion by anything but the program.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace platform::shell::detail {

// The full path of a program: as given when it holds a "/", else found on
// PATH; nullopt when there is no executable file of that name.
std::optional<std::string> find_program(const std::string& name);

// Runs a program to its end and gives what it wrote to standard output,
// or nullopt when it could not start, failed, or did not end within the
// time limit, output and exit together (it is then killed, with whatever it
// started).
std::optional<std::string> run_for_output(const std::string& program, const std::vector<std::string>& arguments,
                                          std::chrono::milliseconds limit);

// Starts a program in a session of its own, its output going nowhere, and
// returns at once; its end is collected in the background. False when it could not be started.
bool launch(const std::string& program, const std::vector<std::string>& arguments);

}  // namespace platform::shell::detail
