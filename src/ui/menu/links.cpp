/*
 * Opens a URL through a replaceable function kept for the whole run, or through the device when
 * none is set.
 */
#include "ui/menu/links.h"

#include "platform/device.h"

namespace ZQ::UI {

namespace {
Links::Opener& Current() {
    static Links::Opener opener;
    return opener;
}
}  // namespace

bool Links::Open(const std::string& url) { return Current() ? Current()(url) : Platform::Device::OpenUrl(url); }

void Links::SetOpener(Opener opener) { Current() = std::move(opener); }

}  // namespace ZQ::UI
