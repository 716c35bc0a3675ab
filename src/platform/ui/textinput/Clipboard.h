#pragma once
#include <memory>
#include <string>

namespace engine {
class Engine;
}

namespace ui {

// The text that copy and cut leave and paste takes. The front end with a window installs the
// system's clipboard; otherwise the text stays in the engine.
class Clipboard {
public:
    virtual ~Clipboard() = default;
    virtual std::string text() const { return text_; }
    virtual void setText(const std::string& text) { text_ = text; }

    // The engine's clipboard: the installed one, else one of its own.
    static Clipboard& of(engine::Engine& engine);
    // Installs a clipboard for the engine (nullptr: the engine's own again).
    static void install(engine::Engine& engine, std::shared_ptr<Clipboard> clipboard);

private:
    std::string text_;
};

} // namespace ui
