// The profile's export and import of the account key in a browser, where the page can reach no
// folder of the player's: the export is a download the page offers under the export file's name
// (the browser saves it where it keeps downloads, or asks where), the import the file the player
// picks in the browser's own file picker, which the page reads and hands back here. Browsers open
// the picker only soon after a click or a key, which is when the profile's button asks for it.
#include <emscripten/emscripten.h>

#include <cstring>
#include <functional>
#include <string>
#include <utility>

#include "app/account_key_store.h"
#include "core/log.h"

namespace ZQ::App {

namespace {

// 1 when the browser took the download; the object address lives long enough for the download to
// start, then goes, so the key does not stay reachable from the page.
EM_JS(int, QuilloOfferDownload, (const char* name, const char* text), {
    try {
        const url = URL.createObjectURL(new Blob([UTF8ToString(text)], {type: 'text/plain'}));
        const link = document.createElement('a');
        link.href = url;
        link.download = UTF8ToString(name);
        link.style.display = 'none';
        document.body.appendChild(link);
        link.click();
        link.remove();
        setTimeout(() => URL.revokeObjectURL(url), 30000);
        return 1;
    } catch (e) {
        return 0;
    }
});

// Opens the browser's file picker; the first `maxBytes` + 1 bytes of the picked file go to
// quillo_account_key_picked (a size of -1: the browser could not read it). Nothing when the player
// closes the picker.
EM_JS(void, QuilloPickFile, (int maxBytes), {
    // A picker closed in a browser that tells no 'cancel' left its input behind.
    document.querySelectorAll('input[data-quillo-key-file]').forEach((old) => old.remove());
    const input = document.createElement('input');
    input.dataset.quilloKeyFile = '';
    input.type = 'file';
    input.accept = '.txt,text/plain';
    input.style.display = 'none';
    const hand = (name, bytes) => {
        const nameSize = lengthBytesUTF8(name) + 1;
        const namePtr = _malloc(nameSize);
        stringToUTF8(name, namePtr, nameSize);
        const size = bytes ? bytes.length : -1;
        const data = _malloc(Math.max(size, 1));
        if (bytes) HEAPU8.set(bytes, data);
        _quillo_account_key_picked(namePtr, data, size);
        if (bytes) HEAPU8.fill(0, data, data + size);
        _free(data);
        _free(namePtr);
    };
    input.addEventListener('change', () => {
        const file = input.files && input.files[0];
        input.remove();
        if (!file) return;
        file.slice(0, maxBytes + 1).arrayBuffer().then((buffer) => hand(file.name, new Uint8Array(buffer)), () => hand(file.name, null));
    });
    input.addEventListener('cancel', () => input.remove());
    document.body.appendChild(input);
    input.click();
});

std::function<void(const AccountKeyStore::PlayerFile&)>& Waiting() {
    static std::function<void(const AccountKeyStore::PlayerFile&)> done;
    return done;
}

}  // namespace

AccountKeyStore::PlayerFile AccountKeyStore::ExportForPlayer() {
    PlayerFile out{false, EXPORT_FILE_NAME, true};
    auto key = LocalKey();
    if (!key) return out;
    std::string text = key->ExportText();
    out.ok = QuilloOfferDownload(EXPORT_FILE_NAME, text.c_str()) != 0;
    std::memset(text.data(), 0, text.size());
    if (out.ok) Core::Log::Info("Offered the account key as a download");
    else Core::Log::Warning("The browser took no download of the account key");
    return out;
}

// The picker's answer replaces an earlier one still awaited (a picker the player closed).
void AccountKeyStore::ImportForPlayer(std::function<void(const PlayerFile&)> done) {
    Waiting() = std::move(done);
    QuilloPickFile(static_cast<int>(MAX_IMPORT_BYTES));
}

}  // namespace ZQ::App

// The picked file, from the page's script, between frames.
extern "C" EMSCRIPTEN_KEEPALIVE void quillo_account_key_picked(const char* name, const char* bytes, int size) {
    using ZQ::App::AccountKeyStore;
    AccountKeyStore::PlayerFile out{false, name ? name : "", false};
    std::string error = "the browser could not read it";
    if (size >= 0) {
        std::string text(bytes, static_cast<std::size_t>(size));
        out.ok = AccountKeyStore::ImportText(text, error);
        std::memset(text.data(), 0, text.size());
    }
    if (!out.ok) ZQ::Core::Log::Warningf("No account key was imported from {}: {}", out.file, error);
    auto done = std::exchange(ZQ::App::Waiting(), nullptr);
    if (done) done(out);
}
