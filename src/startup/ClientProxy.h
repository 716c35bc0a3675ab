#pragma once
#include <string>

#include "platform/engine/ScriptComponent.h"

namespace startup {

// The entry component of the first scene. It brings the framework up in a fixed order (display
// settings, the window manager, the asset manager and its manifest, the resource texts, then the
// HTTP, script-host and native-bridge components on its own object), pumps the server connection
// every frame, and closes that connection when it is destroyed.
class ClientProxy : public engine::ScriptComponent {
public:
    std::string typeName() const override { return "ClientProxy"; }

    bool versionOk = false;  // the version file's text has been stored
    bool fileOk = false;     // the file list's text has been stored

    void start() override;
    void update() override;
    void onDestroy() override;

private:
    engine::Task Init();
    engine::Task StartLoadVersionAndFileList();
    engine::Task StartLoadVersionConf();
    engine::Task StartLoadFileListStr();
    // Loads one resource text into `target`, then marks it stored.
    engine::Task LoadText(std::string fileName, std::string& target, bool& done);
};

} // namespace startup
