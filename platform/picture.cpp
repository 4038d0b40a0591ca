#include "platform/picture.h"

namespace ui {

Picture::Picture(IPictureDisp* disp) : disp_(disp) {}

Picture::~Picture()
{
    if (disp_)
        disp_->Release();
}

HANDLE Picture::Handle() const
{
    if (!disp_)
        return nullptr;
    IPicture* pic = nullptr;
    if (FAILED(disp_->QueryInterface(IID_IPicture, reinterpret_cast<void**>(&pic))) || !pic)
        return nullptr;
    OLE_HANDLE h = 0;
    if (FAILED(pic->get_Handle(&h)))
        h = 0;
    pic->Release();
    return reinterpret_cast<HANDLE>(static_cast<UINT_PTR>(h));
}

}  // namespace ui
