#pragma once
// The "#" convention of the window definitions: a control text "#27" is
// string 27 of the string table; a window's caption holds the bare id.
#include <functional>
#include <string>

#include "platform/form.h"

// The whole number a text begins with; 0 when there is none.
long TextId(const std::string& text);

// Gives every control of the form except the one named skip the face
// "Tahoma" with the character set, and turns each "#id" text into
// localized(id) ("#" alone asks for id 0). A step that fails is skipped.
void LocalizeWindowControls(ui::Form& form, int charset,
                            const std::function<std::string(long)>& localized,
                            const std::string& skip = std::string());
