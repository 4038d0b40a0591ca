// A program that imports one function by ordinal only, for the import
// check's own test; the build names the DLL and the ordinal.
extern "C" int ByOrdinal();

int main(int argc, char**)
{
    // Never called: the program is only read, never run.
    return argc > 99 ? ByOrdinal() : 0;
}
