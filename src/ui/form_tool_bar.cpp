/*
 * A modal dialog that edits a working copy of a tool-bar button list. The left list shows every
 * entry of toolFeatures() and the right list shows the vector buttons_. Insert, Remove, Up, Down
 * and Default each change buttons_ first and then call fill. fill rebuilds the right list from the
 * vector, so that list is always a redraw of buttons_ and is never edited directly. Callers load
 * the list with setButtons before showing the dialog and read buttons() after it returns.
 */
#include "ui/form_tool_bar.h"

#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/caption_table.h"
#include "ui/tool_bar.h"

namespace z9::ui {

namespace {

// A divider entry shows one shared caption instead of a text of its own; every other entry uses tx
// of its id.
QString entryText(const ToolButton& b) { return b.divider() ? caption("ToolBarDivider") : tx(b.id); }

// Clearing first keeps the list rows equal to the vector index for index, which the click handlers
// rely on when they use currentRow as an index into buttons_. An entry whose image gives a null
// pixmap gets text only.
void fillList(QListWidget* w, const std::vector<ToolButton>& buttons) {
    w->clear();
    for (const ToolButton& b : buttons) {
        auto* item = new QListWidgetItem(entryText(b), w);
        const QPixmap p = toolButtonImage(b.image);
        if (!p.isNull()) item->setIcon(QIcon(p));
    }
}

}  // namespace

FormToolBar::FormToolBar(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FormToolBar"));
    setWindowTitle(caption("FormToolBar"));
    setModal(true);
    auto* grid = new QGridLayout(this);
    auto* lf = new QLabel(caption("lbFeatureList"), this);
    lf->setObjectName(QStringLiteral("lbFeatureList"));
    auto* lt = new QLabel(caption("lbToolBarList"), this);
    lt->setObjectName(QStringLiteral("lbToolBarList"));
    features_ = new QListWidget(this);
    features_->setObjectName(QStringLiteral("sgFeatureList"));
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("sgToolBarList"));
    for (QListWidget* w : {features_, list_}) {
        w->setIconSize(QSize(24, 24));
        w->setMinimumSize(260, 420);
    }
    fillList(features_, toolFeatures());
    // Starting on row 0 lets Insert work before the user picks a feature; on an empty feature list
    // the row stays unset and insertClick's range check stops it.
    features_->setCurrentRow(0);

    auto* buttons = new QVBoxLayout;
    // Each button's object name is its caption key, so one string finds both the caption and the
    // widget by name.
    const auto add = [&](const char* name, auto slot) {
        auto* b = new QPushButton(caption(name), this);
        b->setObjectName(QString::fromLatin1(name));
        connect(b, &QPushButton::clicked, this, slot);
        buttons->addWidget(b);
    };
    add("btInsert", [this] { insertClick(); });
    add("btRemove", [this] { removeClick(); });
    add("btUp", [this] { moveClick(-1); });
    add("btDown", [this] { moveClick(1); });
    add("btDefault", [this] { defaultClick(); });
    buttons->addStretch();
    add("btToolBarOK", [this] { accept(); });
    add("btToolBarCancel", [this] { reject(); });

    grid->addWidget(lf, 0, 0);
    grid->addWidget(lt, 0, 2);
    grid->addWidget(features_, 1, 0);
    grid->addLayout(buttons, 1, 1);
    grid->addWidget(list_, 1, 2);
}

void FormToolBar::setButtons(const std::vector<ToolButton>& buttons) {
    buttons_ = buttons;
    // With no buttons, -1 leaves the right list without a selection.
    fill(buttons_.empty() ? -1 : 0);
}

// Both lists are rebuilt to reload their texts; the feature row is saved first because fillList
// clears the list and its selection.
void FormToolBar::recaption() {
    const int f = features_->currentRow();
    fillList(features_, toolFeatures());
    features_->setCurrentRow(f);
    fill(list_->currentRow());
}

void FormToolBar::fill(int select) {
    fillList(list_, buttons_);
    // Clamps a row past the end to the last entry. For example, removing the last of 3 buttons
    // calls fill(2) with 2 left, which selects row 1; with none left the row becomes -1.
    if (select >= static_cast<int>(buttons_.size())) select = static_cast<int>(buttons_.size()) - 1;
    list_->setCurrentRow(select);
}

void FormToolBar::insertClick() {
    const int f = features_->currentRow();
    // Does nothing when no feature is selected or the bar already holds kMaxToolButtons entries.
    if (f < 0 || f >= static_cast<int>(toolFeatures().size()) || buttons_.size() >= kMaxToolButtons) return;
    int at = list_->currentRow();
    // With no selection the feature is appended. Otherwise it goes before the selected button,
    // which moves down one, and fill(at) selects the new entry.
    if (at < 0 || at > static_cast<int>(buttons_.size())) at = static_cast<int>(buttons_.size());
    buttons_.insert(buttons_.begin() + at, toolFeatures()[static_cast<std::size_t>(f)]);
    fill(at);
}

void FormToolBar::removeClick() {
    const int at = list_->currentRow();
    if (at < 0 || at >= static_cast<int>(buttons_.size())) return;
    buttons_.erase(buttons_.begin() + at);
    // The button that followed the removed one now has its index and becomes selected.
    fill(at);
}

void FormToolBar::moveClick(int step) {
    const int at = list_->currentRow();
    const int to = at + step;
    // Moving the first row up (to = -1) or the last row down changes nothing.
    if (at < 0 || to < 0 || to >= static_cast<int>(buttons_.size())) return;
    std::swap(buttons_[static_cast<std::size_t>(at)], buttons_[static_cast<std::size_t>(to)]);
    // The selection follows the moved button, so repeated Up or Down presses keep moving the same
    // one.
    fill(to);
}

void FormToolBar::defaultClick() {
    // Replaces every edit at once; nothing leaves the dialog until the caller reads buttons().
    buttons_ = defaultToolBar();
    fill(0);
}

}  // namespace z9::ui
