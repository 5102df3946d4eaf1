// The chat panel shared by the room screen and the online table: one per process, made on first use
// over every scene (the app's overlay), so it stays up from the room into the match and back. Set
// up with the room's name as its channel, it connects the chat controller, subscribes, and shows
// the conversation one line per message (see ChatLineFormatter for how a line is made and whose it
// is). It sends the player's typed lines (cleaned of markup first; nothing is sent when nothing is
// left) and the system lines of the room, and tells its button when a line that asks for notice
// arrives while the panel is closed. Disposing it disconnects the chat and then removes the panel.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "chat/controller/chat_message.h"
#include "chat/panel/chat_line.h"
#include "chat/panel/online_link.h"
#include "core/routines.h"
#include "platform/ui_button.h"
#include "platform/ui_input_field.h"
#include "platform/ui_scroll_view.h"
#include "platform/ui_text.h"
#include "ui/ui_popup.h"

namespace ZQ::Chat {

class UIChat : public UI::UIPopup {
public:
    static constexpr const char* SYSTEM_TAG = ChatLineFormatter::SYSTEM_TAG;
    static constexpr const char* SYSTEM_SWITCH_TEAM = "txt_chat_system_switch-team";
    static constexpr const char* SYSTEM_PLAYER_CREATED = "txt_chat_system_player-created";
    static constexpr const char* SYSTEM_PLAYER_JOINED_CHAT = "txt_chat_system_player-join-chat";
    static constexpr const char* SYSTEM_PLAYER_NEW_MASTER = "txt_chat_system_new-master";
    static constexpr const char* SYSTEM_PLAYER_JOIN = "txt_chat_system_join";
    static constexpr const char* SYSTEM_PLAYER_LEFT = "txt_chat_system_left";
    // Lines kept in the conversation; older ones scroll away for good.
    static constexpr std::size_t MAX_LINES = 150;

    // The panel, made on first use under the overlay (or the parent a test set).
    static UIChat& Instance();
    static bool Exists() { return _instance != nullptr; }
    static void SetParent(Platform::UINode* parent);

    // A panel of its own over the given controllers (tests); the game's is Instance().
    explicit UIChat(OnlineLink link = OnlineLink::Game());
    ~UIChat() override;

    bool Initialized = false;
    // Called when a line asking for notice arrives while the panel is hidden (the button's marker).
    std::function<void()> onDispatchNewMessageNotification;
    std::function<void()> onChatOpened;
    std::function<void()> onChatClosed;
    // One-shot: connected and subscribed.
    std::function<void()> OnInitialized;
    // Told when Dispose starts (the panel is removed soon after); kept by Dispose.
    std::function<void(UIChat*)> onDisposed;

    void SetupAndInit(const std::string& channelName, const std::string& nickName, const std::string& userID,
                      std::function<void()> callbackInitialized);
    void Init();
    void Init(std::function<void()> callbackInitialized);
    void ChatInitialized();

    void Open();
    void Close();
    bool IsOpen() const { return visible && !IsHiding(); }

    void ClickSendMessage();
    void SendSystemMessage(ChatMessage chatMessage, bool notify = false);
    // A system line by its key: every receiver writes it in its own language (args are names).
    void SendSystemLine(const std::string& key, const std::vector<std::string>& args, TeamsName team);
    void SendChatMessage(const ChatMessage& chatMessage);
    void UpdateTeam(TeamsName newTeam, bool systemUpdate);
    void HandleMessageReceived(const std::string& sender, const std::string& message);
    // Disconnects the chat, then removes the panel; the next Instance() is a fresh one.
    void Dispose();

    // Who a stamped sender is; the room of the network controller unless a test sets another.
    void SetRoster(ChatLineFormatter::Roster roster) { _rosterOverride = std::move(roster); }
    TeamsName Team() const { return _teamName; }
    const std::string& Channel() const { return _channelName; }
    const std::vector<ChatLine>& Lines() const { return _lines; }
    // Takes out the lines of players muted since they were shown.
    void Refilter();
    Platform::UIInputField* Input() const { return _input; }
    bool ConnectionAreaShown() const { return _connectionArea->visible; }
    bool ConnectionErrorShown() const { return _connectError->visible; }

    // The shown name of a team ("txt_room_team-a" or "-b").
    static std::string TeamDisplayName(TeamsName team);

    void Update(float dt) override;

private:
    void Build();
    void HandleDisconnected();
    void HandleSubscribeRefused();
    void ShowConnectionState();
    void AppendLine(const ChatLine& line, const std::string& sender);
    void LayoutLines();
    std::optional<ChatSender> Lookup(const std::string& userId);
    void RemoveSelf();

    static inline UIChat* _instance = nullptr;
    OnlineLink _link;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
    std::string _channelName, _nickName, _userID;
    TeamsName _teamName = TeamsName::A;
    std::vector<ChatLine> _lines;
    std::vector<std::string> _lineSenders;  // per line: its stamped sender, empty for the room's lines
    std::map<std::string, std::string> _knownNames;  // user id to the last room name seen
    ChatLineFormatter::Roster _rosterOverride;
    bool _scrollToEnd = false;

    Platform::UIScrollView* _conversation = nullptr;
    Platform::UIInputField* _input = nullptr;
    Platform::UIButton* _send = nullptr;
    Platform::UIButton* _close = nullptr;
    Platform::UINode* _connectionArea = nullptr;
    Platform::UIText* _connectError = nullptr;
    Platform::UIButton* _connectButton = nullptr;
};

}  // namespace ZQ::Chat
