/*
 * Reads host, port and scheme from the browser's location object in an Emscripten build, and
 * yields nothing in other builds.
 */
#include "net/page_origin.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>

#include <cstdlib>
#endif

namespace Norvane::Multiplayer {

#ifdef __EMSCRIPTEN__
namespace {
// location.hostname keeps an IPv6 address's brackets; the callers add their own.
EM_JS(char*, QuilloPageHost, (), {
    const host = location.hostname.split("[").join("").split("]").join("");
    const size = lengthBytesUTF8(host) + 1;
    const text = _malloc(size);
    stringToUTF8(host, text, size);
    return text;
});
// location.port is empty for a scheme's default port; Number("") is 0, so an https page gives 443
// and others 80.
EM_JS(int, QuilloPagePort, (), { return Number(location.port) || (location.protocol === 'https:' ? 443 : 80); });
EM_JS(int, QuilloPageSecure, (), { return location.protocol === 'https:' ? 1 : 0; });
}  // namespace

std::optional<PageOrigin> PageOrigin::Get() {
    // Allocated by the script with _malloc; origin copies the text, so it is freed here.
    char* host = QuilloPageHost();
    PageOrigin origin{host, QuilloPagePort(), QuilloPageSecure() != 0};
    std::free(host);
    return origin;
}
#else
std::optional<PageOrigin> PageOrigin::Get() { return std::nullopt; }
#endif

}  // namespace Norvane::Multiplayer
