/*
 * Builds one row and fills it from a RoomConfig. The constructor creates every part once,
 * including two versions of the lower strip, and UpdateRoomInfo then only changes texts and
 * visibility. The record kept in _config also names the room when the row is pressed, so a row
 * needs Init or UpdateRoomInfo before it is of use.
 */
#include "lobby/room_base_config.h"

#include "chat/panel/player_text.h"
#include "platform/ui_image.h"
#include "ui/ui_fit_text.h"
#include "ui/ui_style.h"
#include "ui/ui_texts.h"

namespace ZQ::Lobby {

using namespace Platform;
namespace Style = UI::Style;

namespace {

// The anchor doubles as the pivot, so position is measured from that point of the parent to the
// same point of the label: anchor {1, 0} with {-40, 22} puts the right edge 40 inside the parent's
// right edge and the top 22 down.
UIText* AddLabel(UINode* parent, const std::string& name, Vec2 anchor, Vec2 position, Vec2 size, float font, TextAlign align) {
    auto* t = parent->Add<UIText>(name);
    t->SetAnchors(anchor, anchor);
    t->pivot = anchor;
    t->position = position;
    t->size = size;
    t->fontSize = font;
    t->align = align;
    t->color = Style::TEXT;
    return t;
}

// A small padlock: the shackle as a ring behind a square body.
UINode* AddPadlock(UINode* parent, const std::string& name, Color color) {
    auto* lock = parent->Add<UINode>(name);
    lock->size = {56, 66};
    auto* shackle = lock->Add<UIImage>("Shackle");
    shackle->size = {40, 44};
    shackle->position = {0, -14};
    shackle->cornerRadius = 20;
    shackle->tint = color;
    // Not a real cut-out but a dark shape on the shackle, leaving (40 - 22) / 2 = 9 of ring on
    // each side. Its fixed colour has to suit the row's background.
    auto* hole = shackle->Add<UIImage>("Hole");
    hole->size = {22, 28};
    hole->position = {0, 2};
    hole->cornerRadius = 11;
    hole->tint = Color::Rgb(0x10281b);
    auto* body = lock->Add<UIImage>("Body");
    body->size = {56, 40};
    body->position = {0, 13};
    body->cornerRadius = 8;
    body->tint = color;
    return lock;
}

}  // namespace

RoomBaseConfig::RoomBaseConfig(std::string name) : UIButton(std::move(name), "") {
    size = {960, HEIGHT};
    cornerRadius = 30;
    normalColor = Color::Rgb(0x173d29, 235);
    pressedColor = Color::Rgb(0x0b2416, 245);
    _name = AddLabel(this, "Name", {0, 0}, {40, 22}, {640, 64}, 46, TextAlign::Left);
    // Room names are free text, so tags in them are not to be read as formatting.
    _name->rich = false;
    _name->bold = true;
    _name->wrap = false;
    UI::FitText(_name, 30);
    _occupancy = AddLabel(this, "Occupancy", {1, 0}, {-40, 22}, {220, 64}, 46, TextAlign::Right);
    _occupancy->color = Style::GOLD;
    _info = Add<UINode>("Info");
    _info->SetAnchors({0, 1}, {1, 1});
    _info->pivot = {0.5f, 1};
    _info->size = {0, 70};
    _info->position = {0, -16};
    auto* setsTitle = AddLabel(_info, "SetsTitle", {0, 0.5f}, {40, 0}, {200, 60}, 34, TextAlign::Left);
    setsTitle->color = Style::TEXT_MUTED;
    UI::Localize(setsTitle, "txt_lobby_rooms-sets");
    _sets = AddLabel(_info, "Sets", {0, 0.5f}, {240, 0}, {80, 60}, 38, TextAlign::Left);
    _deck = AddLabel(_info, "Deck", {0, 0.5f}, {340, 0}, {300, 60}, 38, TextAlign::Left);
    // Fills the same strip as _info, 70 high and 16 above the bottom edge, so only one of the two
    // may be visible at a time.
    _lock = Add<UINode>("Locked");
    _lock->SetAnchors({0, 1}, {1, 1});
    _lock->pivot = {0.5f, 1};
    _lock->size = {0, 70};
    _lock->position = {0, -16};
    auto* padlock = AddPadlock(_lock, "Padlock", Style::GOLD);
    padlock->SetAnchors({0, 0.5f}, {0, 0.5f});
    padlock->pivot = {0, 0.5f};
    padlock->position = {40, 0};
    auto* lockText = AddLabel(_lock, "Text", {0, 0.5f}, {120, 0}, {600, 60}, 36, TextAlign::Left);
    lockText->color = Style::TEXT_MUTED;
    UI::Localize(lockText, "txt_lobby_rooms-locked");
    // Sits outside both strips, so a private room keeps this marker whether it is locked or not.
    _key = AddPadlock(this, "Private", Style::TEXT_MUTED);
    _key->SetAnchors({1, 1}, {1, 1});
    _key->pivot = {1, 1};
    _key->position = {-40, -20};
    _key->scale = {0.8f, 0.8f};
    // Reads _config at the moment of the press, so the name is that of the last record shown.
    OnClick.Add([this] { OnPressedRoom.Raise(_config.RoomName); });
}

void RoomBaseConfig::Init(const RoomConfig& config) { UpdateRoomInfo(config); }

void RoomBaseConfig::UpdateRoomInfo(const RoomConfig& config) {
    _config = config;
    // Only the label gets the cleaned name. _config keeps the room's own, which the list widget
    // compares in Sync and looks up on a press.
    _name->SetText(Chat::PlayerText::Clean(config.RoomName));
    _occupancy->SetText(std::to_string(config.Players) + "/" + std::to_string(config.MaxPlayers));
    _sets->SetText(std::to_string(config.SetCount));
    _deck->SetText(UI::Word(config.Deck == DeckType::Dirty ? "txt_lobby_rooms-dirty" : "txt_lobby_rooms-clean"));
    // Opposite conditions on one flag, so exactly one strip shows.
    _info->visible = !config.isLocked;
    _lock->visible = config.isLocked;
    _key->visible = config.privacy == RoomConfig::Privacy::Private;
}

}  // namespace ZQ::Lobby
