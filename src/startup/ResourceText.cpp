#include "startup/ResourceText.h"

#include "platform/engine/Log.h"
#include "platform/web/WebFetch.h"
#include "resources/AssetPath.h"

namespace startup {

engine::Task ResourceText::load(engine::Engine& engine, std::string fileName, std::string& target) {
    const std::string url = resources::AssetPath::GetInstance(engine).getVersionAndFileListPath(fileName);
    engine::Log::info(url);
    auto fetch = web::WebFetch::start(engine, url);
    co_await fetch;
    target = fetch->text();
}

} // namespace startup
