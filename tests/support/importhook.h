#pragma once
// Points this exe's import of a system function at a replacement, so a
// test or the benchmark can count the calls the program makes. The program
// is linked in statically, so its calls go through this exe's imports.
#include <windows.h>

namespace hook {

// Replaces the import dll!name of this exe with replacement and returns the
// function it pointed at; nullptr when the exe does not import it.
void* ReplaceImport(const char* dll, const char* name, void* replacement);

}  // namespace hook
