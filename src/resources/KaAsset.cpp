/*
 * Carries one bundle through its life: fetch, completion handlers, a grace period and finally a
 * delayed unload. BeginLoad runs the fetch and publishes the result before calling the handlers;
 * once deletion is allowed, DestoryAssets starts an unload task on the scheduler if nothing holds
 * a count. Both tasks hold a shared pointer to the load, so it stays alive until they end.
 */
#include "resources/KaAsset.h"

#include "platform/bundle/AssetBundle.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/web/WebFetch.h"
#include "resources/AssetManager.h"
#include "resources/AssetPath.h"

namespace resources {

KaAsset::KaAsset(std::string assetUrl, AssetPathType pathType, engine::Ref<AssetManager> scheduler)
    : assetUrl_(std::move(assetUrl)), pathType_(pathType), scheduler_(std::move(scheduler)) {}

KaAsset::~KaAsset() = default;

void KaAsset::setAssetUrl(std::string url) {
    assetUrl_ = std::move(url);
    tellScheduler();
}

void KaAsset::setPRI(std::int64_t pri) {
    PRI_ = pri;
    tellScheduler();
}

void KaAsset::setAssetType(AssetType type) {
    assetType_ = type;
    tellScheduler();
}

void KaAsset::tellScheduler() const {
    // The reference is empty once the scheduler is gone, and then there is no queue left to
    // update.
    if (AssetManager* scheduler = scheduler_.get()) scheduler->AssetChanged(*this);
}

std::string KaAsset::Error() const { return www_ ? www_->error() : std::string(); }

std::shared_ptr<bundle::AssetBundle> KaAsset::AssetBundle() const {
    if (!www_ || !www_->isDone() || !www_->error().empty()) return nullptr;
    auto bundle = www_->assetBundle();
    return bundle && bundle->isLoaded() ? bundle : nullptr;
}

std::shared_ptr<const KaAsset::Objects> KaAsset::LoadAll() {
    // Only a successful read is remembered: a call before the fetch is done returns nullptr and a
    // later one tries again.
    if (loaded_) return loadedObjs_;
    const auto bundle = AssetBundle();
    if (!bundle) return nullptr;
    loadedObjs_ = std::make_shared<const Objects>(bundle->loadAssets());
    loaded_ = true;
    return loadedObjs_;
}

void KaAsset::UnLoad(bool withAssets) {
    if (const auto bundle = AssetBundle()) bundle->unload(withAssets);
}

void KaAsset::Clear() {
    // Unloading goes first because it reaches the bundle through the fetch that is disposed next.
    UnLoad(unloadAll_);
    if (www_) www_->dispose();
    refCount_ = 0;
    unloadAll_ = false;
    isDone_ = false;
    allowDelete_ = false;
}

void KaAsset::Dispose() {
    if (www_) www_->dispose();
}

// ---- load ----

engine::Engine& KaAsset::engineOfLoad() const {
    if (!scheduler_) throw std::runtime_error("the load of " + assetUrl_ + " has no scheduler");
    return scheduler_->gameObject()->engine();
}

std::string KaAsset::loadUrl() const {
    AssetPath& paths = AssetPath::GetInstance(engineOfLoad());
    AssetPathType from = pathType_;
    if (from == AssetPathType::Type_RunAssets) {
        // A bundle placed in the persistent copy wins over the shipped one, file by file.
        from = paths.LocalFileExist(assetUrl_) ? AssetPathType::Type_LocalBundle
                                               : AssetPathType::Type_StreamingAssetsBundle;
    }
    return paths.GetBasePath(from) + assetUrl_;
}

engine::Task KaAsset::BeginLoad() { return loadTask(shared_from_this()); }

engine::Task KaAsset::loadTask(std::shared_ptr<KaAsset> self) {
    // On a repeated load the old bundle is unloaded without its assets before its fetch is
    // replaced.
    if (self->www_) {
        self->UnLoad(false);
        self->www_.reset();
    }
    auto fetch = web::WebFetch::start(self->engineOfLoad(), self->loadUrl());
    // Stored before the wait, so that Error and Dispose can reach the running fetch.
    self->www_ = fetch;
    co_await fetch;
    self->assetResult_ = fetch->error().empty() ? AssetResult::SUCCESS : AssetResult::FAILED;
    // Set before the handlers run, because a batch's check asks IsDone of this very load.
    self->isDone_ = true;
    {
        engine::Trace& trace = self->engineOfLoad().trace();
        // The label is built only while a trace is being recorded.
        const char* name = trace.recording() ? trace.intern("asset " + self->assetUrl_) : "";
        const engine::TraceScope scope(trace, "assets", name);
        self->callHandlers();
    }
    // Until this second has passed allowDelete_ blocks unloading, which gives users of the
    // finished load time to take a count.
    co_await engine::WaitSeconds{1};
    self->allowDelete_ = true;
    self->DestoryAssets();
}

void KaAsset::callHandlers() {
    // The handlers run once; taking them out first lets go of them even when one of them fails,
    // and an error then ends the load task before the unload schedule.
    const AssetComplete handlers = std::move(completeHandler);
    // A moved-from handler may still hold something, so it is emptied explicitly.
    completeHandler.clear();
    handlers(shared_from_this());
}

// ---- unload ----

void KaAsset::DestoryAssets() {
    // The destroying_ flag keeps a second unload task from starting while one is waiting.
    if (refCount_ > 0 || !allowDelete_ || destroying_) return;
    if (AssetManager* scheduler = scheduler_.get()) scheduler->startTask(DelayDestoryAssets());
}

engine::Task KaAsset::DelayDestoryAssets() { return unloadTask(shared_from_this()); }

engine::Task KaAsset::unloadTask(std::shared_ptr<KaAsset> self) {
    self->destroying_ = true;
    co_await engine::WaitSeconds{1};
    // The count may have risen during the wait, so it is tested again. With no holder, a load
    // finished at 0 s may be deleted from 1 s and is cleared at about 2 s.
    if (self->refCount_ <= 0 && self->allowDelete_) {
        if (AssetManager* scheduler = self->scheduler_.get()) scheduler->DestroyLoadedAsset(self);
        // Cleared only after leaving the loaded list, so a new request for the path does not find
        // an emptied load there.
        self->Clear();
    } else {
        self->destroying_ = false;
    }
}

} // namespace resources
