#include "startup/ResourceText.h"

#include "platform/engine/Log.h"
#include "platform/web/WebFetch.h"
#include "resources/AssetPath.h"

namespace startup {

engine::Task ResourceText::load(std::string fileName, std::string& target) {
    const std::string url = resources::AssetPath::GetInstance().getVersionAndFileListPath(fileName);
    engine::Log::info(url);
    auto fetch = web::WebFetch::start(url);
    co_await fetch;
    target = fetch->text();
}

} // namespace startup
