#pragma once
// Captions of a dialog or panel by text id. A dialog built once at start keeps its captioned
// controls in a CaptionList and sets them again when the language changes; a dialog built on each
// open just uses tx(id).
#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <vector>

#include "ui/caption_table.h"
#include "ui/language_menu.h"

namespace z9::ui {

class CaptionList {
public:
    // Captions `w` with text `id` followed by `suffix` and keeps it for apply(): a button's or label's
    // text, a group box's title, a window's title.
    template <class W>
    W* add(W* w, int id, const QString& suffix = {}) {
        entries_.push_back({w, id, suffix});
        set(entries_.back());
        return w;
    }
    // Sets every kept caption from the current texts.
    void apply() const {
        for (const Entry& e : entries_) set(e);
    }

private:
    struct Entry {
        QPointer<QWidget> widget;
        int id;
        QString suffix;
    };
    static void set(const Entry& e) {
        QWidget* w = e.widget.data();
        if (!w) return;
        const QString c = tx(e.id) + e.suffix;
        if (auto* b = qobject_cast<QAbstractButton*>(w)) b->setText(c);
        else if (auto* l = qobject_cast<QLabel*>(w)) l->setText(c);
        else if (auto* g = qobject_cast<QGroupBox*>(w)) g->setTitle(c);
        else w->setWindowTitle(c);
    }
    std::vector<Entry> entries_;
};

// Calls `recaption` on every change of language of the window that `widget` belongs to (nothing
// when it belongs to none). The connection ends with `widget`.
inline void followLanguage(QWidget* widget, std::function<void()> recaption) {
    QWidget* top = widget->parentWidget() ? widget->parentWidget()->window() : nullptr;
    if (!top) return;
    if (auto* lang = top->findChild<LanguageMenu*>())
        QObject::connect(lang, &LanguageMenu::languageChanged, widget, std::move(recaption));
}

}  // namespace z9::ui
