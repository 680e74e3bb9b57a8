#pragma once
// The operator host: everything a core operation may need from the person at the machine and from
// the window it runs in. Core code never talks to widgets; it asks the host. The Qt window
// implements it with its event loop and real dialogs; tests use ScriptedHost.
#include <optional>
#include <string>

namespace z9 {

// The answer to "save before going on?": save, go on without saving, or stay.
enum class SaveChoice { Save, Discard, Cancel };

struct FileDialogRequest {
    std::string title;         // dialog caption
    std::string folder;        // first folder shown (absolute)
    std::string filter;        // e.g. "Data files (*.ORG);;All files (*)"
    std::string defaultName;   // proposed file name for saving
    std::string defaultSuffix; // appended when the typed name has none, e.g. "ORG"
};

class OperatorHost {
public:
    virtual ~OperatorHost() = default;

    // Lets pending window events run (the original's message pump inside long loops).
    virtual void pumpEvents() = 0;
    // Waits the given milliseconds while events keep running.
    virtual void delayMs(int ms) = 0;
    // A modal message box with one OK button.
    virtual void showMessage(const std::string& text) = 0;
    // A Yes/No confirmation; true for Yes.
    virtual bool askYesNo(const std::string& text) = 0;
    // A Save / Discard / Cancel question. Hosts without a third button answer Yes = Save, No = Discard.
    virtual SaveChoice askSaveDiscardCancel(const std::string& text) {
        return askYesNo(text) ? SaveChoice::Save : SaveChoice::Discard;
    }
    // Writes text into status-bar panel `panel` (numbered from 0).
    virtual void setStatusPanel(int panel, const std::string& text) = 0;
    // File dialogs; an empty optional when the operator cancels.
    virtual std::optional<std::string> pickOpenFile(const FileDialogRequest& request) = 0;
    virtual std::optional<std::string> pickSaveFile(const FileDialogRequest& request) = 0;
    // Set when the program is closing or has decided to end; long loops stop when they see it.
    virtual bool terminating() const = 0;
    virtual void setTerminating() = 0;
};

}  // namespace z9
