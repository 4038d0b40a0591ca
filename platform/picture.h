#pragma once
// A picture object: an OLE picture that owns an icon, cursor or bitmap
// handle and destroys it when the last reference goes.
#include <windows.h>
#include <ole2.h>
#include <olectl.h>

#include <memory>

namespace ui {

class Picture {
public:
    explicit Picture(IPictureDisp* disp);  // takes over one reference
    ~Picture();
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    IPictureDisp* Disp() const { return disp_; }
    // The GDI handle the picture owns (HICON, HCURSOR or HBITMAP).
    HANDLE Handle() const;

private:
    IPictureDisp* disp_;
};

using PicturePtr = std::shared_ptr<Picture>;

}  // namespace ui
