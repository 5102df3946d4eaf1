// The hidden debug panel, one for the whole run (it sits in the app's overlay, above every scene):
// show or hide the in-game log viewer, switch adverts off, go online into the separate developer
// lobby (the lobby's own way online, without the menu's version check), edit the local profile
// directly, and open the developer gallery. Its two switches live in GlobalDebug and are never
// stored.
#pragma once

#include <string>

#include "platform/log_viewer.h"
#include "platform/ui_button.h"
#include "ui/singleton.h"

namespace ZQ::QuilloTruco::DebugTool {

class UIDebug_Profile;

class UIDebug : public Platform::UINode, public UI::Singleton<UIDebug> {
public:
    // Shows the panel, made on first use (in the app's overlay unless a test set another parent).
    static UIDebug& Open();
    static void SetParent(Platform::UINode* parent);

    UIDebug();
    ~UIDebug() override;

    void ShowDebug();
    void HideDebug();
    void Reset();
    void UpdateDynamicTexts();
    void ClickReporter();
    void ClickDisableAds();
    void ClickDevLobby();
    void ClickProfile();
    void ClickGallery();

    // The in-game log viewer (the app's, when there is one).
    Platform::LogViewer* reporterTool = nullptr;

    UIDebug_Profile& ProfileTool() const { return *_profileTool; }
    Platform::UIButton* ReporterButton() const { return _reporterBtn; }
    const std::string& ReporterLabel() const;
    const std::string& AdsLabel() const;
    const std::string& DevLobbyLabel() const;

private:
    Platform::UIButton* AddTool(const std::string& name, float y, void (UIDebug::*click)());

    Platform::UINode* _debbugerObject;
    Platform::UIButton* _reporterBtn;
    Platform::UIText* _reporterBtnText;
    Platform::UIText* _adsBtnText;
    Platform::UIText* _devLobbyText;
    UIDebug_Profile* _profileTool;
};

}  // namespace ZQ::QuilloTruco::DebugTool
