#pragma once
// FormToolBar ("Tool Bar"): the feature list `sgFeatureList` (the divider and the 42 features) on the
// left, the bar's buttons `sgToolBarList` on the right; Insert puts the selected feature before the
// selected button, Remove, Up and Down act on the selected button, Default restores the 44-button
// bar, O.K. accepts.
#include <QDialog>
#include <vector>

#include "shell/tool_buttons.h"

class QListWidget;

namespace z9::ui {

class FormToolBar : public QDialog {
    Q_OBJECT
public:
    explicit FormToolBar(QWidget* parent = nullptr);

    void setButtons(const std::vector<ToolButton>& buttons);
    const std::vector<ToolButton>& buttons() const { return buttons_; }
    // Re-reads the list texts (after a language change).
    void recaption();

    QListWidget* featureList() const { return features_; }
    QListWidget* toolBarList() const { return list_; }
    void insertClick();
    void removeClick();
    void moveClick(int step);
    void defaultClick();

private:
    void fill(int select);

    QListWidget* features_ = nullptr;
    QListWidget* list_ = nullptr;
    std::vector<ToolButton> buttons_;
};

}  // namespace z9::ui
