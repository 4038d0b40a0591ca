// Notices uninstall entries that other programs added or removed: no
// notification exists for them, so the window compares the subkeys with its
// last count at chosen moments and rebuilds the list when the number moved.
#include <string>
#include <vector>

#include "mainwindow/frmAppWiz.h"
#include "services/registry.h"

namespace {

// Clears the re-entry flag however the check ends.
class CheckingScope {
public:
    explicit CheckingScope(bool& flag) : flag_(flag) { flag_ = true; }
    ~CheckingScope() { flag_ = false; }
    CheckingScope(const CheckingScope&) = delete;
    CheckingScope& operator=(const CheckingScope&) = delete;

private:
    bool& flag_;
};

// Counts the uninstall subkeys; the last name met goes to lastName.
long CountUninstallKeys(std::string& lastName)
{
    // All names with one opening of the key.
    const std::vector<std::string> names = Registry::EnumKeys(HKEY_LOCAL_MACHINE, keys::Uninstall);
    if (!names.empty()) lastName = names.back();
    return static_cast<long>(names.size());
}

}  // namespace

void frmAppWiz::RebuildForChangedEntries()
{
    // As the check does, whatever the count: the entries moved under the rows.
    if (!sGrid->Redraw() || CheckingKeys) return;
    CheckingScope scope(CheckingKeys);
    const long count = CountUninstallKeys(LastKeyName);
    PopulateUninstall();
    WasTotal = count;
}

void frmAppWiz::CheckIfBitchTrickedUs()
{
    // Redraw off means a rebuild, a search or an expansion is under way; the
    // rebuild inside this check re-enters it through the selection handler.
    if (!sGrid->Redraw() || CheckingKeys) return;
    CheckingScope scope(CheckingKeys);

    // Quick test: the last subkey of the last count still stands where it was.
    if (WasTotal >= 1 &&
        Registry::EnumKey(HKEY_LOCAL_MACHINE, keys::Uninstall, WasTotal - 1) == LastKeyName)
        return;

    const long count = CountUninstallKeys(LastKeyName);
    // The sentinels -667 and -665 never equal a count, so they always rebuild.
    if (count != WasTotal) PopulateUninstall();
    WasTotal = count;
}
