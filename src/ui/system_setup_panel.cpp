/*
 * Shows the machine settings in a framed grid of labelled edits and two combo boxes and writes
 * them back on OK. fill() copies the window's SystemConfig and the list's records-per-part into
 * the controls. ButtonSystemSetupOKClick() reads every control back through the local number
 * helpers, stores the values in the same config, emits configChanged, writes the config file and
 * closes the panels. All controls are found again by the object names the constructor gives them,
 * so a renamed control breaks fill() and the OK click as well.
 */
#include "ui/system_setup_panel.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "shell/units.h"
#include "ui/caption_table.h"
#include "ui/form_pass.h"
#include "ui/main_window.h"

namespace z9::ui {

namespace {


// A plain decimal conversion: a leading number is taken, text that is no number gives 0.
long long toInteger(const QString& text, long long lo, long long hi) {
    // Text is trimmed first, and strtoll stops at the first non-digit, so " 12abc " gives 12 while
    // "abc" leaves end at the start and gives 0.
    const std::string s = text.trimmed().toStdString();
    char* end = nullptr;
    errno = 0;
    long long v = std::strtoll(s.c_str(), &end, 10);
    if (end == s.c_str()) return 0;
    // strtoll saturates to LLONG_MIN/LLONG_MAX on overflow, and the clamp then narrows that to the
    // caller's range, so "99999999999" for an int32 field becomes 2147483647.
    if (v < lo) v = lo;
    if (v > hi) v = hi;
    return v;
}

// Starts from 0.0, and a NaN or infinite result is replaced by 0, so the ruler units never hold a
// non-finite value.
double toDouble(const QString& text) {
    double v = 0.0;
    parseNumber(text.trimmed().toStdString(), v);
    return std::isfinite(v) ? v : 0.0;
}

// Clamps to T's own range before the cast, so the cast never wraps: "40000" for the int16
// errorPrintOut field stores 32767, and "-5" stays -5.
template <class T>
T toField(const QString& text) {
    return static_cast<T>(toInteger(text, std::numeric_limits<T>::min(), std::numeric_limits<T>::max()));
}

QString num(double v) { return QString::fromStdString(formatValue(6, v)); }

}  // namespace

// Builds the panel hidden; the edits start with default texts that fill() replaces before the
// panel is used.
SystemSetupPanel::SystemSetupPanel(MainWindow* window, QWidget* parent) : QFrame(parent), window_(window) {
    setObjectName(QStringLiteral("PanelSystemSetup"));
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(2);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(0xD4, 0xD0, 0xC8));
    setPalette(p);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(10, 6, 10, 8);
    auto* title = new QLabel(caption("LabelSystemSetupTitle"), this);
    title->setObjectName(QStringLiteral("LabelSystemSetupTitle"));
    QFont tf = title->font();
    tf.setBold(true);
    tf.setPointSize(tf.pointSize() + 2);
    title->setFont(tf);
    title->setAlignment(Qt::AlignCenter);
    outer->addWidget(title);
    auto* warn = new QLabel(caption("LabelSystemSetupWarning"), this);
    warn->setObjectName(QStringLiteral("LabelSystemSetupWarning"));
    warn->setStyleSheet(QStringLiteral("color: #c00000;"));
    warn->setAlignment(Qt::AlignCenter);
    outer->addWidget(warn);

    // The grid must be the third item of the outer layout, after the title and the warning,
    // because addEdit() fetches it as item 2; inserting another widget above it would make
    // addEdit() cast the wrong item.
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(3);
    outer->addLayout(grid);

    // Index 0 is port 1 and index 1 is port 2; fill() and the OK click rely on this order.
    auto* rs232 = new QComboBox(this);
    rs232->setObjectName(QStringLiteral("ComboBoxRS232"));
    rs232->addItems({QStringLiteral("COM1"), QStringLiteral("COM2")});
    auto* rs232Label = new QLabel(caption("LabelRS232"), this);
    rs232Label->setObjectName(QStringLiteral("LabelRS232"));
    grid->addWidget(rs232Label, 0, 0);
    grid->addWidget(rs232, 0, 1);
    addEdit("EditRS232BaudRate", "", 1, 0);
    addEdit("EditUnitX", "", 2, 0);
    addEdit("EditUnitY", "", 3, 0);
    addEdit("EditUnitZ", "", 4, 0);
    auto* machine = new QComboBox(this);
    machine->setObjectName(QStringLiteral("ComboBoxMachineType"));
    for (int i = 0; i < kMachineTypeCount; ++i) machine->addItem(QString::fromStdString(machineTypeText(i)));
    machine->setCurrentIndex(4);
    auto* machineLabel = new QLabel(caption("LabelMachineType"), this);
    machineLabel->setObjectName(QStringLiteral("LabelMachineType"));
    grid->addWidget(machineLabel, 5, 0);
    grid->addWidget(machine, 5, 1);
    addEdit("edAutoRecheckDelayTime", "200", 6, 0);
    addEdit("edWaitTime", "20000", 7, 0);
    addEdit("edMinR", "20", 8, 0);
    addEdit("edCircle_Method", "101", 9, 0);
    addEdit("edAutoRunNum", "1", 10, 0);

    // Right-hand block: labels go in column 2 and edits in column 3, mirroring columns 0 and 1 on
    // the left.
    addEdit("ediLight", "-3", 0, 2);
    addEdit("ediLDown", "-3", 1, 2);
    addEdit("ediLSect", "-3", 2, 2);
    addEdit("ediLModal", "-3", 3, 2);
    addEdit("edTop_Light_Max", "255", 4, 2);
    addEdit("edTop_Light_Min", "0", 5, 2);
    addEdit("edDown_Light_Max", "255", 6, 2);
    addEdit("edDown_Light_Min", "0", 7, 2);
    addEdit("edPrintRange", "0", 8, 2);
    addEdit("edErrorPrintOut", "0", 9, 2);
    addEdit("edErrorPrintOutRange", "1", 10, 2);
    grid->setColumnMinimumWidth(1, 150);
    grid->setColumnMinimumWidth(3, 90);
    grid->setColumnMinimumWidth(2, 130);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* ok = new QPushButton(caption("ButtonSystemSetupOK"), this);
    ok->setObjectName(QStringLiteral("ButtonSystemSetupOK"));
    auto* cancel = new QPushButton(caption("ButtonSystemSetupCancel"), this);
    cancel->setObjectName(QStringLiteral("ButtonSystemSetupCancel"));
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    outer->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, [this] { ButtonSystemSetupOKClick(); });
    connect(cancel, &QPushButton::clicked, this, [this] { ButtonSystemSetupCancelClick(); });

    adjustSize();
    // Keeps a fixed position and width but takes the height the layout needs.
    setGeometry(150, 60, 640, sizeHint().height());
    hide();
}

// Adds a label in `column` and its edit in `column + 1` on the same row. The label's object name
// and caption key are both "Label" plus the edit's name, for example "LabeledMinR" for "edMinR".
QLineEdit* SystemSetupPanel::addEdit(const char* name, const char* initial, int row, int column) {
    auto* grid = static_cast<QGridLayout*>(static_cast<QVBoxLayout*>(layout())->itemAt(2)->layout());
    auto* e = new QLineEdit(QString::fromUtf8(initial), this);
    e->setObjectName(QString::fromLatin1(name));
    const std::string labelName = std::string("Label") + name;
    auto* l = new QLabel(caption(labelName), this);
    l->setObjectName(QString::fromStdString(labelName));
    l->setBuddy(e);
    grid->addWidget(l, row, column);
    grid->addWidget(e, row, column + 1);
    return e;
}

// Looks controls up by the object names set in the constructor, so callers must pass exactly those
// names.
QLineEdit* SystemSetupPanel::edit(const QString& objectName) const { return findChild<QLineEdit*>(objectName); }
QComboBox* SystemSetupPanel::combo(const QString& objectName) const { return findChild<QComboBox*>(objectName); }

bool SystemSetupPanel::unlock() {
    // A set accessCheck replaces the window's access check completely.
    if (accessCheck) return accessCheck();
    return window_->checkAccess(PassGroup::SystemSetup);
}

void SystemSetupPanel::fill() {
    const SystemConfig& c = window_->config();
    MeasureList& list = window_->list();
    // Port 1 selects index 0 and port 2 selects index 1; any other value clears the selection
    // (-1), and the OK click then keeps the stored port.
    combo(QStringLiteral("ComboBoxRS232"))->setCurrentIndex(c.comPort == 2 ? 1 : (c.comPort == 1 ? 0 : -1));
    edit(QStringLiteral("EditRS232BaudRate"))->setText(QString::number(c.comBaud));
    edit(QStringLiteral("EditUnitX"))->setText(num(c.rulerUnitX));
    edit(QStringLiteral("EditUnitY"))->setText(num(c.rulerUnitY));
    edit(QStringLiteral("EditUnitZ"))->setText(num(c.rulerUnitZ));
    // An out-of-range machine type also clears the selection, so OK leaves the stored type
    // untouched.
    combo(QStringLiteral("ComboBoxMachineType"))
        ->setCurrentIndex(c.machineType >= 0 && c.machineType < kMachineTypeCount ? c.machineType : -1);
    edit(QStringLiteral("edAutoRecheckDelayTime"))->setText(QString::number(c.autoRecheckDelayTime));
    edit(QStringLiteral("edWaitTime"))->setText(QString::number(c.gotoWaitTime));
    edit(QStringLiteral("ediLight"))->setText(QString::number(c.topLight));
    edit(QStringLiteral("ediLDown"))->setText(QString::number(c.bottomLight));
    edit(QStringLiteral("ediLSect"))->setText(QString::number(c.sectionLight));
    edit(QStringLiteral("ediLModal"))->setText(QString::number(c.lightModal));
    edit(QStringLiteral("edTop_Light_Max"))->setText(QString::number(c.topLightMax));
    edit(QStringLiteral("edTop_Light_Min"))->setText(QString::number(c.topLightMin));
    edit(QStringLiteral("edDown_Light_Max"))->setText(QString::number(c.downLightMax));
    edit(QStringLiteral("edDown_Light_Min"))->setText(QString::number(c.downLightMin));
    edit(QStringLiteral("edMinR"))->setText(QString::number(c.minScanR));
    edit(QStringLiteral("edCircle_Method"))->setText(QString::number(c.circleMeasureMethod));
    edit(QStringLiteral("edPrintRange"))->setText(QString::number(c.printRange));
    edit(QStringLiteral("edErrorPrintOut"))->setText(QString::number(c.errorPrintOut));
    edit(QStringLiteral("edErrorPrintOutRange"))->setText(QString::number(c.errorPrintOutRange));
    // This writes to the list itself, not only to the edit, so the replacement stays in effect
    // even if the user then cancels.
    if (list.recordsPerPart == 0) list.recordsPerPart = list.count();
    edit(QStringLiteral("edAutoRunNum"))->setText(QString::number(list.recordsPerPart));
}

void SystemSetupPanel::ButtonSystemSetupOKClick() {
    SystemConfig& c = window_->config();
    const int port = combo(QStringLiteral("ComboBoxRS232"))->currentIndex();
    // Inverts fill()'s mapping: index 0 stores 1 and index 1 stores 2, and no selection leaves
    // comPort as it was.
    if (port >= 0) c.comPort = port + 1;
    c.comBaud = toField<std::int32_t>(edit(QStringLiteral("EditRS232BaudRate"))->text());
    c.rulerUnitX = toDouble(edit(QStringLiteral("EditUnitX"))->text());
    c.rulerUnitY = toDouble(edit(QStringLiteral("EditUnitY"))->text());
    c.rulerUnitZ = toDouble(edit(QStringLiteral("EditUnitZ"))->text());
    const int type = combo(QStringLiteral("ComboBoxMachineType"))->currentIndex();
    if (type >= 0) c.machineType = type;
    c.autoRecheckDelayTime = toField<std::int32_t>(edit(QStringLiteral("edAutoRecheckDelayTime"))->text());
    c.gotoWaitTime = toField<std::int32_t>(edit(QStringLiteral("edWaitTime"))->text());
    c.topLight = toField<std::int32_t>(edit(QStringLiteral("ediLight"))->text());
    c.bottomLight = toField<std::int32_t>(edit(QStringLiteral("ediLDown"))->text());
    c.sectionLight = toField<std::int32_t>(edit(QStringLiteral("ediLSect"))->text());
    c.lightModal = toField<std::int32_t>(edit(QStringLiteral("ediLModal"))->text());
    c.topLightMax = toField<std::int32_t>(edit(QStringLiteral("edTop_Light_Max"))->text());
    c.topLightMin = toField<std::int32_t>(edit(QStringLiteral("edTop_Light_Min"))->text());
    c.downLightMax = toField<std::int32_t>(edit(QStringLiteral("edDown_Light_Max"))->text());
    c.downLightMin = toField<std::int32_t>(edit(QStringLiteral("edDown_Light_Min"))->text());
    c.minScanR = toField<std::int32_t>(edit(QStringLiteral("edMinR"))->text());
    // Read over the whole int range and then passed through normalizedCircleMethod before it is
    // stored.
    c.circleMeasureMethod = normalizedCircleMethod(static_cast<int>(
        toInteger(edit(QStringLiteral("edCircle_Method"))->text(), INT_MIN, INT_MAX)));
    c.printRange = toField<std::int32_t>(edit(QStringLiteral("edPrintRange"))->text());
    c.errorPrintOut = toField<std::int16_t>(edit(QStringLiteral("edErrorPrintOut"))->text());
    c.errorPrintOutRange = toField<std::int32_t>(edit(QStringLiteral("edErrorPrintOutRange"))->text());
    // An empty, zero or negative entry (for example "abc", which reads as 0) is stored as 1.
    if (c.errorPrintOutRange <= 0) c.errorPrintOutRange = 1;
    window_->list().recordsPerPart = toField<std::int32_t>(edit(QStringLiteral("edAutoRunNum"))->text());
    // The config is already updated in place here, so listeners see the new values before the file
    // is written.
    emit window_->configChanged();  // the light bars take their new limits
    writeSystemConfig(window_->home().file(kConfigFileName), c, &window_->host());
    window_->closeAllPanels();
}

// Reads no controls, so the config keeps its values; only a records-per-part of 0 that fill()
// already replaced stays changed.
void SystemSetupPanel::ButtonSystemSetupCancelClick() { hide(); }

}  // namespace z9::ui
