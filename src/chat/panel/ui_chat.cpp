/*
 * Builds the chat panel and runs its conversation over the chat controller that the link gives.
 * SetupAndInit stores the channel, nickname and user id, then Init connects and subscribes, and
 * once accepted ChatInitialized starts listening and announces the player. Received messages pass
 * through the formatter and AppendLine into _lines, from which LayoutLines rebuilds the text nodes
 * and Update stacks them. Sent messages are only published, not added locally. Callbacks left with
 * the controller can outlive the panel, so they hold a weak pointer to _alive and do nothing once
 * it has expired.
 */
#include "chat/panel/ui_chat.h"

#include <cmath>

#include "chat/controller/chat_controller.h"
#include "chat/controller/muted_players.h"
#include "chat/panel/player_text.h"
#include "core/json_record.h"
#include "core/log.h"
#include "i18n/language_manager.h"
#include "net/controller/network_controller.h"
#include "platform/app.h"
#include "platform/render_context.h"
#include "ui/backble_object.h"
#include "ui/ui_style.h"
#include "ui/ui_texts.h"

namespace ZQ::Chat {

using namespace Platform;
namespace Style = UI::Style;
using Core::Log;

namespace {

constexpr float LINE_FONT = 38;
constexpr float PANEL_W = 980, PANEL_H = 1500;

UINode*& PanelParent() {
    static UINode* parent = nullptr;
    return parent;
}
Core::Routines& Deferred() {
    static Core::Routines routines;
    return routines;
}

// One line of the conversation; it learns the height its wrapped text needs when drawn (an
// estimate from its length until then), so the lines below it move down.
class ChatLineText : public UIText {
public:
    ChatLineText(std::string name, std::string text) : UIText(std::move(name), std::move(text)) {
        fontSize = LINE_FONT;
        align = TextAlign::Left;
        vAlign = TextVAlign::Top;
        color = Style::TEXT;
    }
    // Takes 0.52 of the font size as the width of a character. At width 880 and font size 38 that
    // is about 44.5 characters a line, so 100 characters need 3 lines and a height of 3 * 38 * 1.4
    // = 159.6. An empty text still gets one line.
    void Estimate(float width) {
        float perLine = std::max(1.0f, width / (fontSize * 0.52f));
        float lines = std::ceil(float(PlayerText::Utf8Length(DisplayedText())) / perLine);
        size.y = std::max(1.0f, lines) * fontSize * 1.4f;
    }
    void Draw(RenderContext& ctx, const Transform& m, float a) override {
        UIText::Draw(ctx, m, a);
        float scale = m.Scale();
        if (scale <= 0) return;
        int px = std::max(4, int(std::lround(fontSize * scale)));
        FontStyle style = bold ? (italic ? FontStyle::BoldItalic : FontStyle::Bold) : (italic ? FontStyle::Italic : FontStyle::Regular);
        std::string plain = DisplayedText();
        float maxW = RectSize().x * scale, lineW = 0;
        int lines = 1;
        std::size_t i = 0;
        while (i <= plain.size()) {
            std::size_t brk = plain.find(' ', i);
            std::string word = plain.substr(i, brk == std::string::npos ? std::string::npos : brk - i);
            float w = ctx.Measure(style, px, word + " ").x;
            if (lineW > 0 && lineW + ctx.Measure(style, px, word).x > maxW) ++lines, lineW = 0;
            lineW += w;
            if (brk == std::string::npos) break;
            i = brk + 1;
        }
        float lineH = ctx.Measure(style, px, "Ag").y * lineSpacing / scale;
        size.y = lines * lineH + 6;
    }
};

}  // namespace

void UIChat::SetParent(UINode* parent) { PanelParent() = parent; }

UIChat& UIChat::Instance() {
    if (_instance) return *_instance;
    UINode* parent = PanelParent();
    // The parent given by SetParent comes first, then the app's overlay, then a detached node, so
    // the caller gets a panel even where there is no window.
    if (!parent && App::Current()) parent = &App::Current()->Overlay();
    static UINode detached("ChatWithoutWindow");
    if (!parent) parent = &detached;
    _instance = parent->Add<UIChat>();
    return *_instance;
}

UIChat::UIChat(OnlineLink link) : UIPopup("Chat"), _link(std::move(link)) {
    Stretch();
    order = 700;
    Build();
    visible = false;
    _connectError->visible = false;
    _connectButton->Label()->SetText(UI::Word("txt_chat_button_join"));
}

UIChat::~UIChat() {
    *_alive = false;
    if (_instance == this) _instance = nullptr;
    if (App* app = App::Current()) {
        // The child nodes still exist here, since the base class is destroyed after this body, so
        // the input system can be told to forget them before they go.
        for (UINode* n : {static_cast<UINode*>(_input), static_cast<UINode*>(_send), static_cast<UINode*>(_close),
                          static_cast<UINode*>(_connectButton), static_cast<UINode*>(_conversation), Find("Blocker")})
            app->Input().Forget(n);
    }
}

void UIChat::Build() {
    auto* blocker = Style::AddBlocker(this);
    blocker->OnTap.Add([this] { Close(); });
    auto* panel = Style::AddPanel(this, "Panel", {PANEL_W, PANEL_H});
    UI::Localize(Style::AddTitle(panel, "Title", 36, 58), "txt_chat_title");
    _close = Style::AddButton(panel, "Close", Style::ButtonRole::Neutral, {110, 100});
    _close->SetAnchors({1, 0}, {1, 0});
    _close->pivot = {1, 0};
    _close->position = {-24, 24};
    _close->Label()->SetText("X");
    _close->OnClick.Add([this] { Close(); });

    _conversation = panel->Add<UIScrollView>("Conversation");
    _conversation->SetAnchors({0, 0}, {1, 1});
    _conversation->pivot = {0.5f, 0};
    _conversation->position = {0, 150};
    _conversation->size = {-60, -150 - 190};
    auto* inset = _conversation->Add<UIImage>("Inset");
    inset->Stretch();
    inset->tint = Style::PANEL_INSET;
    inset->cornerRadius = 20;
    inset->order = -1;

    _input = panel->Add<UIInputField>("Input", UI::Word("txt_chat_input_placeholder"), ChatLineFormatter::MAX_MESSAGE_CHARS);
    _input->SetAnchors({0, 1}, {0, 1});
    _input->pivot = {0, 1};
    _input->position = {30, -40};
    // The width left beside the send button: 980 less two margins of 30, the button's 250 and a
    // gap of 20 gives 650.
    _input->size = {PANEL_W - 30 - 30 - 250 - 20, 120};
    _input->OnSubmit.Add([this](const std::string&) { ClickSendMessage(); });
    _send = Style::AddButton(panel, "Send", Style::ButtonRole::Confirm, {250, 120});
    _send->SetAnchors({1, 1}, {1, 1});
    _send->pivot = {1, 1};
    _send->position = {-30, -40};
    UI::Localize(_send->Label(), "txt_chat_send");
    _send->OnClick.Add([this] { ClickSendMessage(); });

    _connectionArea = panel->Add<UIImage>("Connection");
    _connectionArea->Stretch(30);
    _connectionArea->position = {0, 60};
    _connectionArea->size = {-60, -300};
    static_cast<UIImage*>(_connectionArea)->tint = Style::PANEL;
    static_cast<UIImage*>(_connectionArea)->raycastTarget = true;
    _connectError = _connectionArea->Add<UIText>("Error");
    _connectError->SetAnchors({0, 0.5f}, {1, 0.5f});
    _connectError->size = {-60, 260};
    _connectError->position = {0, -140};
    _connectError->fontSize = 40;
    _connectError->color = Style::TEXT;
    UI::Localize(_connectError, "txt_chat_connection_error");
    _connectButton = Style::AddButton(_connectionArea, "Connect", Style::ButtonRole::Confirm, {480, 130});
    _connectButton->position = {0, 80};
    _connectButton->Label()->upperCase = false;
    // A retry uses the channel, nickname and user id stored by SetupAndInit, and an OnInitialized
    // that has not run yet still waits for it.
    _connectButton->OnClick.Add([this] { Init(); });

    auto* back = Add<UI::BackbleObject>();
    back->OnReturn.Add([this] { Close(); });
}

std::string UIChat::TeamDisplayName(TeamsName team) { return UI::Word(team == TeamsName::B ? "txt_room_team-b" : "txt_room_team-a"); }

void UIChat::SetupAndInit(const std::string& channelName, const std::string& nickName, const std::string& userID,
                          std::function<void()> callbackInitialized) {
    _channelName = channelName;
    _nickName = nickName;
    _userID = userID;
    OnInitialized = std::move(callbackInitialized);
    Init();
}

void UIChat::Init(std::function<void()> callbackInitialized) {
    OnInitialized = std::move(callbackInitialized);
    Init();
}

void UIChat::Init() {
    if (_channelName.empty() || _nickName.empty() || _userID.empty()) {
        Log::Error("You are trying to init a Chat that was not setted up");
        return;
    }
    ChatController* chat = _link.Chat();
    if (!chat) {
        Log::Error("The chat cannot start: there is no chat controller");
        return;
    }
    _lines.clear();
    _lineSenders.clear();
    LayoutLines();
    std::weak_ptr<bool> alive = _alive;
    // Set before Connect, so a failed attempt reaches the panel as well, and set again at each
    // Init because the controller drops it on disconnection.
    chat->onDisconnected = [this, alive] {
        if (!alive.expired()) HandleDisconnected();
    };
    _connectButton->interactable = false;
    _connectButton->Label()->SetText(UI::Word("txt_multiplayer_message_connecting"));
    _connectError->visible = false;
    // The controller itself stores these callbacks, which is why they can hold it as a plain
    // pointer. When it is already connected as this user, the subscription is asked for before
    // Connect returns.
    chat->Connect(_userID, [this, alive, chat] {
        if (alive.expired()) return;
        chat->SubscribeToChannel(_channelName, [this, alive, chat] {
            if (alive.expired()) return;
            if (!chat->LastSubscribeSucceeded()) return HandleSubscribeRefused();
            ChatInitialized();
            // Moved out first, so it runs once and may itself set a new OnInitialized.
            auto callback = std::move(OnInitialized);
            OnInitialized = nullptr;
            if (callback) callback();
        });
    });
}

void UIChat::ChatInitialized() {
    // Has to come before the join line, since SendSystemMessage sends nothing until it is set;
    // ShowConnectionState reads it too.
    Initialized = true;
    ShowConnectionState();
    ChatController* chat = _link.Chat();
    std::weak_ptr<bool> alive = _alive;
    if (chat)
        chat->onMessageReceived = [this, alive](const std::string& sender, const std::string& message) {
            if (!alive.expired()) HandleMessageReceived(sender, message);
        };
    SendSystemMessage({_nickName, UI::WordFormat(SYSTEM_PLAYER_JOINED_CHAT, {_nickName}), _teamName, false});
}

void UIChat::HandleDisconnected() {
    _connectError->visible = true;
    _connectButton->interactable = true;
    _connectButton->Label()->SetText(UI::Word("txt_chat_button_join"));
    ShowConnectionState();
}

// Only the room's members may read its channel: a refusal means this player is not (or no
// longer) in the room, and trying again will not change that until it rejoins.
void UIChat::HandleSubscribeRefused() {
    Log::Warningf("The chat of {} refused this player", _channelName);
    HandleDisconnected();
}

void UIChat::ShowConnectionState() {
    ChatController* chat = _link.Chat();
    // Being connected is not enough to lift the cover: a subscription must have been accepted as
    // well.
    _connectionArea->visible = !(chat && chat->IsConnected() && Initialized);
}

void UIChat::Open() {
    UIPopup::Show();
    ShowConnectionState();
    _connectError->visible = false;
    ChatController* chat = _link.Chat();
    if (!chat || !chat->IsConnected()) {
        _connectButton->interactable = true;
        _connectButton->Label()->SetText(UI::Word("txt_chat_button_join"));
    }
    _scrollToEnd = true;
    if (onChatOpened) onChatOpened();
}

void UIChat::Close() {
    // The blocker, the X button and the back handler can each call this, so a panel already hidden
    // returns here and onChatClosed runs once for each showing.
    if (!visible) return;
    Hide();
    if (onChatClosed) onChatClosed();
}

void UIChat::ClickSendMessage() {
    const std::string typed = _input->Text();
    if (PlayerText::Trim(typed).empty()) return;
    const std::string clean = PlayerText::Clean(typed, ChatLineFormatter::MAX_MESSAGE_CHARS);
    // A field holding only white space was left as it is above; one holding only tags is cleared
    // here although nothing is sent.
    _input->SetText("");
    if (clean.empty()) return;  // it was all markup: nothing is left to say
    SendChatMessage({_nickName, clean, _teamName, true});
}

void UIChat::SendSystemMessage(ChatMessage chatMessage, bool notify) {
    if (!Initialized) return;
    // Works on its own copy of the record. The text gets the marker that Format looks for, and the
    // notify argument replaces the record's value.
    chatMessage.message = ChatLineFormatter::SystemText(chatMessage.message);
    chatMessage.notify = notify;
    SendChatMessage(chatMessage);
}

void UIChat::SendSystemLine(const std::string& key, const std::vector<std::string>& args, TeamsName team) {
    if (!Initialized || args.empty()) return;
    std::vector<std::string> clean;
    // Names are cleaned as on the receiving side. The subject must be the first argument, because
    // MayName compares that one with the sender's name.
    for (const auto& a : args) clean.push_back(PlayerText::Clean(a));
    ChatMessage message{clean.front(), ChatLineFormatter::SystemText(I18n::LanguageManager::GetWordFormat(key, clean)), team, false};
    // The record carries both forms: the key and names for a receiver that writes the line in its
    // own language, and the finished text, which Format reads when the key route gives nothing.
    auto record = Core::Json::parse(Core::ToJson(message));
    record[CHAT_LINE_KEY] = key;
    record[CHAT_LINE_ARGS] = clean;
    if (ChatController* chat = _link.Chat()) chat->PublishMessage(_channelName, record.dump());
}

void UIChat::SendChatMessage(const ChatMessage& chatMessage) {
    ChatController* chat = _link.Chat();
    if (!chat) return;
    chat->PublishMessage(_channelName, Core::ToJson(chatMessage));
}

void UIChat::UpdateTeam(TeamsName newTeam, bool systemUpdate) {
    _teamName = newTeam;
    if (!systemUpdate) return;
    // The colour and bold tags do not hinder recognition: the receiver removes them, so a
    // decorated "Ann" is compared with the room's name as plain "Ann".
    const std::string name = ChatLineFormatter::FormatSender(_nickName, newTeam, true, true);
    SendSystemMessage({_nickName, UI::WordFormat(SYSTEM_SWITCH_TEAM, {name, TeamDisplayName(newTeam)}), newTeam, false});
}

std::optional<ChatSender> UIChat::Lookup(const std::string& userId) {
    if (_rosterOverride) return _rosterOverride(userId);
    auto* network = _link.Network();
    const auto* room = network ? network->Client().CurrentRoom() : nullptr;
    if (room) {
        for (const auto& [actor, player] : room->Players) {
            if (player.UserId != userId || userId.empty()) continue;
            // Remembered for lines that arrive after the player has left. Only a sender looked up
            // while in the room gets an entry; another one shows under the unknown sender's name.
            _knownNames[userId] = player.NickName;
            return ChatSender{player.NickName, player.IsMasterClient && !player.IsInactive, false};
        }
        // The server's own member of a room it holds speaks for the room as its master does.
        if (room->Host && !userId.empty() && room->Host->UserId == userId) return ChatSender{room->Host->NickName, true, true};
    }
    // A line from a player who has left: the name the room gave it, but no say over the room.
    if (auto it = _knownNames.find(userId); it != _knownNames.end()) return ChatSender{it->second, false, false};
    return std::nullopt;
}

void UIChat::HandleMessageReceived(const std::string& sender, const std::string& message) {
    ChatLineFormatter formatter([this](const std::string& id) { return Lookup(id); }, _userID);
    auto line = formatter.Format(sender, message);
    if (!line) return;
    // A muted player's own words are not shown; what the room says of it still is.
    if (!line->system && MutedPlayers::IsMuted(sender)) return;
    // Comes after the mute check, so a muted player's line does not raise a notification either.
    if (line->notify && !IsOpen() && onDispatchNewMessageNotification) onDispatchNewMessageNotification();
    // System lines are stored with an empty sender, which keeps Refilter from removing them.
    AppendLine(*line, line->system ? std::string() : sender);
}

void UIChat::AppendLine(const ChatLine& line, const std::string& sender) {
    _lines.push_back(line);
    _lineSenders.push_back(sender);
    if (_lines.size() > MAX_LINES) {
        _lines.erase(_lines.begin());
        _lineSenders.erase(_lineSenders.begin());
    }
    LayoutLines();
    _scrollToEnd = true;
}

void UIChat::Refilter() {
    std::vector<ChatLine> lines;
    std::vector<std::string> senders;
    for (std::size_t i = 0; i < _lines.size(); ++i) {
        // The lines left out here are not kept anywhere, so unmuting a player later does not bring
        // them back.
        if (!_lineSenders[i].empty() && MutedPlayers::IsMuted(_lineSenders[i])) continue;
        lines.push_back(_lines[i]);
        senders.push_back(_lineSenders[i]);
    }
    if (lines.size() == _lines.size()) return;
    _lines = std::move(lines);
    _lineSenders = std::move(senders);
    LayoutLines();
}

void UIChat::LayoutLines() {
    UINode* content = _conversation->Content();
    content->ClearChildren();
    const float width = PANEL_W - 60 - 40;
    for (std::size_t i = 0; i < _lines.size(); ++i) {
        auto* text = content->Add<ChatLineText>("Line" + std::to_string(i), _lines[i].text);
        text->SetAnchors({0, 0}, {0, 0});
        text->pivot = {0, 0};
        text->size.x = width;
        if (_lines[i].system) {
            // Our own look for a system line: its text is plain, whatever the sender wrote.
            text->rich = false;
            text->align = TextAlign::Center;
            text->bold = text->italic = true;
            text->color = Style::TEXT_MUTED;
        }
        text->Estimate(width);
    }
}

void UIChat::Update(float dt) {
    UINode* content = _conversation->Content();
    float y = 16;
    for (auto& child : content->Children()) {
        child->position = {20, y};
        y += child->size.y + 8;
    }
    content->size.y = y + 8;
    if (_scrollToEnd) {
        auto& model = _conversation->Model();
        // The sizes go in first, because the furthest offset depends on them.
        model.SetSizes(content->size.y, _conversation->RectSize().y);
        model.SetOffset(model.MaxOffset());
        _scrollToEnd = false;
    }
    UIPopup::Update(dt);
}

void UIChat::Dispose() {
    if (onDisposed) onDisposed(this);
    Initialized = false;
    onDispatchNewMessageNotification = nullptr;
    onChatOpened = onChatClosed = nullptr;
    OnInitialized = nullptr;
    // Cleared at once, so Instance() makes a new panel while this one still waits for the
    // disconnection.
    if (_instance == this) _instance = nullptr;
    ChatController* chat = _link.Chat();
    if (!chat) return RemoveSelf();
    // The controller keeps its message listener through a disconnection, so it has to be taken
    // away here.
    chat->onMessageReceived = nullptr;
    std::weak_ptr<bool> alive = _alive;
    // Takes the place of the handler set in Init, so HandleDisconnected does not run for an end
    // that was asked for. Without a connection the callback runs before Disconnect returns.
    chat->Disconnect([this, alive] {
        if (!alive.expired()) RemoveSelf();
    });
}

void UIChat::RemoveSelf() {
    if (_instance == this) _instance = nullptr;
    UIChat* self = this;
    std::weak_ptr<bool> alive = _alive;
    // The removal is queued, not done on the spot, because this may be running inside Dispose or a
    // controller callback, and removing the node could destroy the panel under its own running
    // code. If the panel is gone by then, the expired pointer stops it from being touched.
    Deferred().NextFrame([self, alive] {
        if (alive.expired()) return;
        if (UINode* p = self->Parent()) p->RemoveChild(self);
    });
}

}  // namespace ZQ::Chat
