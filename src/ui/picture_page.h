#pragma once
// The still-picture page (TabSheetBMP "圖 檔"): the picture zoomed into the view with the picture
// crosshair and aid (PaintBoxBMP over ImageBMP), the scroll bars and MemoData.
#include <QWidget>
#include <functional>

#include "draw/image.h"
#include "shell/operator_host.h"
#include "shell/units.h"
#include "video/aid_settings.h"
#include "video/picture_state.h"

class QScrollBar;
class QPlainTextEdit;

namespace z9::ui {

class PictureView;

class PicturePage : public QObject {
    Q_OBJECT
public:
    PicturePage(QWidget* tab, Image24& picture, PictureState& state, AidSettings& aid, DisplayState& display,
                std::function<OperatorHost*()> host);

    // Resizes the view to the zoom, shows or hides the scroll bars and redraws.
    void relayout();
    // Redraws the picture overlay (RefreshView on this page).
    void redraw();
    // Fills MemoData from the picture measurements.
    void showMemo();
    QWidget* view() const;

private:
    Image24& picture_;
    PictureState& state_;
    AidSettings& aid_;
    DisplayState& display_;
    std::function<OperatorHost*()> host_;
    PictureView* view_ = nullptr;
    QScrollBar* scrollX_ = nullptr;
    QScrollBar* scrollY_ = nullptr;
    QPlainTextEdit* memo_ = nullptr;
    friend class PictureView;
};

}  // namespace z9::ui
