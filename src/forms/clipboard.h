#pragma once

#include <string>

namespace zemorix::forms {

// The system clipboard as the windows see it.
class Clipboard {
  public:
    virtual ~Clipboard() = default;
    virtual std::string Text() const = 0;
    // Empties the clipboard only when it holds data that this program put there of its own
    // accord: text that another program placed on it, and text the user copied out of this
    // program, are the user's and are never destroyed.
    virtual void ClearIfOurs() = 0;
};

// A clipboard of the process's own (headless runs and tests).
class MemoryClipboard : public Clipboard {
  public:
    std::string Text() const override { return text_; }
    void ClearIfOurs() override {
        if (ours_) {
            text_.clear();
            ours_ = false;
        }
    }
    // Another program puts text on the clipboard.
    void SetFromOtherProgram(std::string text) {
        text_ = std::move(text);
        ours_ = false;
    }
    // This program puts text on the clipboard of its own accord.
    void SetFromThisProgram(std::string text) {
        text_ = std::move(text);
        ours_ = true;
    }

  private:
    std::string text_;
    bool ours_ = false;
};

}  // namespace zemorix::forms
