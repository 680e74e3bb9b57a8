/*
 * Builds one caption table from the fixed entries followed by one entry per Measure start-table
 * item, and indexes it by object name for lookup. Both the table and the index are built once, on
 * first use. caption() gives a single control its text for the current language. applyCaptions()
 * walks a whole object tree and sets the text in the place that fits each object's Qt type.
 */
#include "ui/caption_table.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QStackedWidget>
#include <QTabWidget>
#include <unordered_map>

#include "measure/measure_start_table.h"
#include "shell/texts.h"

namespace z9::ui {

namespace {

// Fixed entries. Texts are in share/lang/<language>/captions.txt.
constexpr CaptionEntry kFixed[] = {
#include "ui/caption_entries.inc"
#include "ui/caption_entries_dialogs.inc"
#include "ui/caption_entries_panels.inc"
};

// Transparent hash; with std::equal_to<> it marks the map for heterogeneous lookup by string_view.
struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

const std::unordered_map<std::string_view, const CaptionEntry*, NameHash, std::equal_to<>>& index() {
    // Built once on the first lookup. The pointers point into the static vector from
    // captionTable(), which is never changed afterwards, so they stay valid.
    static const auto map = [] {
        std::unordered_map<std::string_view, const CaptionEntry*, NameHash, std::equal_to<>> m;
        // emplace keeps an existing key. A fixed entry therefore beats a start-table item of the
        // same name, because the fixed entries come first in the table.
        for (const CaptionEntry& e : captionTable()) m.emplace(e.name, &e);  // the first entry of a name wins
        return m;
    }();
    return map;
}

}  // namespace

const std::vector<CaptionEntry>& captionTable() {
    static const std::vector<CaptionEntry> table = [] {
        std::vector<CaptionEntry> t(std::begin(kFixed), std::end(kFixed));
        // Start-table items get no accelerator.
        for (const auto& e : measure::startTable()) t.push_back({e.item, e.nameId, {}});
        return t;
    }();
    return table;
}

const CaptionEntry* findCaption(std::string_view objectName) {
    const auto& m = index();
    const auto it = m.find(objectName);
    return it == m.end() ? nullptr : it->second;
}

QString tx(int id) { return QString::fromStdString(text(id)); }

QString caption(std::string_view objectName) {
    const CaptionEntry* e = findCaption(objectName);
    // An unknown name shows as "#" plus the name, for example "#miFoo".
    if (!e) return QStringLiteral("#") + QString::fromLatin1(objectName.data(), static_cast<int>(objectName.size()));
    return tx(e->id) + QString::fromUtf8(e->accelerator.data(), static_cast<int>(e->accelerator.size()));
}

int applyCaptions(QObject& root) {
    QList<QObject*> all = root.findChildren<QObject*>();
    // findChildren is recursive, so the whole subtree is covered; root is prepended so that it is
    // captioned too.
    all.prepend(&root);
    int n = 0;
    for (QObject* o : all) {
        const QByteArray name = o->objectName().toUtf8();
        if (name.isEmpty()) continue;
        const CaptionEntry* e = findCaption(std::string_view(name.constData(), static_cast<std::size_t>(name.size())));
        if (!e) continue;
        const QString c = tx(e->id) + QString::fromUtf8(e->accelerator.data(), static_cast<int>(e->accelerator.size()));
        // The order of the casts matters. QMenu, buttons, labels and group boxes are all QWidgets,
        // so they must be matched before the generic QWidget branch.
        if (auto* m = qobject_cast<QMenu*>(o)) {
            m->setTitle(c);
        } else if (auto* a = qobject_cast<QAction*>(o)) {
            a->setText(c);
        } else if (auto* b = qobject_cast<QAbstractButton*>(o)) {
            b->setText(c);
        } else if (auto* l = qobject_cast<QLabel*>(o)) {
            l->setText(c);
        } else if (auto* g = qobject_cast<QGroupBox*>(o)) {
            g->setTitle(c);
        } else if (auto* w = qobject_cast<QWidget*>(o)) {
            // A tab page's parent is the QTabWidget's inner QStackedWidget. indexOf confirms that
            // w is a page. Otherwise only a top-level window gets a title, and any other widget is
            // skipped and not counted.
            auto* stack = qobject_cast<QStackedWidget*>(w->parentWidget());
            auto* tabs = stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
            if (tabs && tabs->indexOf(w) >= 0) tabs->setTabText(tabs->indexOf(w), c);
            else if (w->isWindow()) w->setWindowTitle(c);
            else continue;
        } else {
            continue;
        }
        ++n;
    }
    return n;
}

}  // namespace z9::ui
