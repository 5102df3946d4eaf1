/*
 * Reads SDL's keyboard state in Update and hands it to Step, which moves the label while a key is
 * held but changes the language just on the frame where P or O goes down. The static instance
 * pointer names the object that may change the language.
 */
#include "platform/localized_text_debug.h"

#include <SDL.h>

#include "i18n/language_manager.h"

namespace ZQ::Platform {

LocalizedTextDebug* LocalizedTextDebug::instance = nullptr;

LocalizedTextDebug::LocalizedTextDebug(UIText* label) : LocalizedText(label) { instance = this; }

LocalizedTextDebug::~LocalizedTextDebug() {
    // An older object must not clear the pointer once a newer one has taken it.
    if (instance == this) instance = nullptr;
}

void LocalizedTextDebug::Update(float dt) {
    int count = 0;
    const Uint8* k = SDL_GetKeyboardState(&count);
    // UP has the highest scancode read below, so this one check covers all eight lookups.
    if (!k || count <= SDL_SCANCODE_UP) return;
    Step(dt, {k[SDL_SCANCODE_P] != 0, k[SDL_SCANCODE_O] != 0, k[SDL_SCANCODE_LEFT] != 0, k[SDL_SCANCODE_RIGHT] != 0,
              k[SDL_SCANCODE_UP] != 0, k[SDL_SCANCODE_DOWN] != 0, k[SDL_SCANCODE_U] != 0, k[SDL_SCANCODE_I] != 0});
}

void LocalizedTextDebug::Step(float dt, const Keys& held) {
    if (instance == this) {
        int index = I18n::LanguageManager::CurrentLanguageIndex();
        if (held.p && !_last.p) I18n::LanguageManager::SetLanguage(index + 1);
        if (held.o && !_last.o) I18n::LanguageManager::SetLanguage(index - 1);
    }
    _last = held;
    UIText* label = Label();
    if (!label) return;
    float step = moveSpeed * dt;
    if (held.left) label->position.x -= step;
    if (held.right) label->position.x += step;
    if (held.up) label->position.y -= step;  // the canvas's y grows downwards
    if (held.down) label->position.y += step;
    if (held.u) label->position.x -= step * spacingMult;
    if (held.i) label->position.x += step * spacingMult;
}

}  // namespace ZQ::Platform
