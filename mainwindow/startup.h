#pragma once

namespace startup {

// Entry point of the program: refuses a second instance, builds the main
// window and runs the message loop until it closes. Returns the exit code.
int Main();

}  // namespace startup
