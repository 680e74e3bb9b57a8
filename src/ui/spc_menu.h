#pragma once
// The SPC menu (`miSPC`) and the chart tab (`TabSheetXRChart`): the SPC standard table
// (`FormSPCSTD`), the hole reports and charts of a drill program against its standard places
// (kinds 1–7, 12), the SPC control chart of one characteristic (kind 31), the ring thresholds
// (`PanelRadar`) and the chart's print button. The charts and reports themselves are the core's
// (reports/): the tab shows page 1 of the same document the printer gets.
//
//   auto* spc = window.findChild<SpcMenu*>();
//   spc->miCNCDIAClick(31);               // basic data, checks, chart tab
//   spc->printChart();                    // ButtonPrintXRChartClick
#include <QObject>
#include <functional>
#include <tuple>
#include <QWidget>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QImage>

#include "programs/cnc_standard.h"
#include "reports/chart_documents.h"
#include "reports/hole_charts.h"
#include "reports/paged_document.h"
#include "reports/spc_sample.h"
#include "reports/spc_std_file.h"
#include "station/station.h"

class QComboBox;
class QDialog;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QTableWidget;
class QLabel;

namespace z9::ui {

class MainWindow;

// PaintBoxXRChart: 840 × 1188 at 4 dots/mm, drawn from a cached picture of page 1.
class ChartPaintBox : public QWidget {
    Q_OBJECT
public:
    explicit ChartPaintBox(QWidget* parent);
    void setPicture(QImage picture);
    const QImage& picture() const { return picture_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QImage picture_;
};

// FormSPCSTD: the SPC standard table built from the list, with Save and Load of a .std file.
class FormSPCSTD : public QWidget {
    Q_OBJECT
public:
    FormSPCSTD(QWidget* parent, Station& station);
    // FormShow: the grid rebuilt from the list.
    void rebuild();
    void fill(const std::vector<reports::SpcStandardRow>& rows);
    // The grid's rows; false (and the message shown) when a cell holds no number.
    bool rows(std::vector<reports::SpcStandardRow>& out);
    void saveClick();
    void loadClick();
    QTableWidget* grid() const { return grid_; }
    // Column titles, buttons and unit label in the current language.
    void recaption();

private:
    reports::SpcAngleTest angleTest() const;
    Station& station_;
    QTableWidget* grid_ = nullptr;
    QLabel* unit_ = nullptr;
    QPushButton* save_ = nullptr;
    QPushButton* load_ = nullptr;
};

class SpcMenu : public QObject {
    Q_OBJECT
public:
    SpcMenu(MainWindow& window, Station& station);
    ~SpcMenu() override;

    // The menu items: the standard table, and every report or chart by its kind.
    void miSPCStandardClick();
    void miCNCDIAClick(int kind);
    // ButtonPrintXRChartClick (and miPrint on the chart tab): false when nothing was printed.
    bool printChart();
    // Prints report or chart `kind` without showing it (the comparison dialog's btPrint: kind 2).
    bool printKind(int kind);
    // EditRadarBKExit for the edit with tag `tag` (0–5).
    void ringEditExit(int tag);

    int reportKind() const { return kind_; }
    const std::vector<reports::SpcStandardRow>& standardRows() const { return station_.spcStandards; }
    FormSPCSTD* formSPCSTD() const { return formStd_; }
    QDialog* formSPCSTDDialog() const { return stdDialog_; }
    QComboBox* typeBox() const { return typeBox_; }
    QLineEdit* ringEdit(int i) const { return rings_[static_cast<std::size_t>(i)]; }
    ChartPaintBox* paintBox() const { return paintBox_; }
    // Runs the standard table's dialog; tests replace it.
    std::function<int(QDialog*)> runDialog;

private:
    void buildMenu();
    void buildTab();
    // The document of the current kind for a target of `dotsPerMm`; nothing (and `why`) when the
    // checks refuse it.
    std::unique_ptr<reports::PagedDocument> document(double dotsPerMm, std::string& why);
    reports::ChartRequest request(double dotsPerMm, bool printing) const;
    std::optional<std::string> checks(bool printing);
    void repaintChart();
    reports::RadarRings rings() const;
    int sampleSize() const;

    MainWindow& window_;
    Station& station_;
    int kind_ = 0;
    programs::Comparison comparison_;
    QDialog* stdDialog_ = nullptr;
    FormSPCSTD* formStd_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    ChartPaintBox* paintBox_ = nullptr;
    QComboBox* typeBox_ = nullptr;
    QWidget* radarPanel_ = nullptr;
    QPushButton* printButton_ = nullptr;
    std::array<QLineEdit*, 6> rings_{};
    // What the cached picture shows.
    std::optional<std::tuple<std::uint64_t, int, std::string>> pictureKey_;
};

}  // namespace z9::ui
