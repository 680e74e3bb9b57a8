// The graphic view and DXF export at size: build + fit + full drawing of 10 000 records (on the
// recording canvas and on a 680 x 590 picture), a pick among 10 000 elements, and the DXF of
// 100 000 records and of their elements.
#include <benchmark/benchmark.h>

#include <cmath>

#include "draw/recording_canvas.h"
#include "graphic/dxf_writer.h"
#include "graphic/element_list.h"
#include "graphic/graphic_drawing.h"
#include "paint/gui_app.h"
#include "paint/paint_files.h"
#include "paint/qpainter_canvas.h"

namespace {

using namespace z9;
using namespace z9::graphic;

// Every kind with a figure, spread over a 300 x 200 mm board.
MeasureList makeList(int n) {
    // The table holds 16 kinds and is indexed by i % 16, so consecutive records cycle through all
    // of them; the 10 000-record list therefore has 625 records of each kind.
    static const int kinds[] = {1, 101, 103, 11, 111, 113, 114, 112, 16, 31, 132, 121, 141, 41, 211, 17};
    MeasureList l;
    l.reserveRecords(n);
    for (int i = 0; i < n; ++i) {
        MeasureRecord r = MeasureRecord::zero();
        r.kind = kinds[i % 16];
        // Both multipliers are coprime to their moduli, so 1000 consecutive records take 1000
        // distinct x columns and 997 take 997 distinct y rows. For example, i = 1 gives cx =
        // 300000 * 37 / 1000 = 11100 and cy = 200000 * 53 / 997 ≈ 10631.9.
        const double cx = 300000.0 * ((i * 37) % 1000) / 1000.0, cy = 200000.0 * ((i * 53) % 997) / 997.0;
        // Slot 0 stays on the centre. Every other slot lies on a circle of radius 800 around it at
        // angle 0.7 * k + i radians, so neighbouring records differ in shape as well as in place.
        for (int k = 0; k < kSlots; ++k) {
            const double a = 0.7 * k + i;
            r.x[static_cast<std::size_t>(k)] = cx + (k ? 800.0 * std::cos(a) : 0.0);
            r.y[static_cast<std::size_t>(k)] = cy + (k ? 800.0 * std::sin(a) : 0.0);
        }
        r.value1 = 800;
        r.value2 = 400;
        // Gives rotations 0 to 359 in turn, so every angle is drawn.
        r.aidRotation[0] = i % 360;
        // The id is read from the list's own counter just before the append, so each record
        // carries the value the list held at that moment.
        r.id = l.nextId;
        l.appendCopy(r);
    }
    return l;
}

// The lists are function-local statics, built once on the first call. Every benchmark calls this
// before its timed loop, so building the list is never timed.
const MeasureList& list10k() {
    static const MeasureList l = makeList(10000);
    return l;
}
const MeasureList& list100k() {
    static const MeasureList l = makeList(100000);
    return l;
}

// Each iteration times a fresh rebuild plus a full drawing. The recorded operation count goes to
// DoNotOptimize so the drawing cannot be dropped.
void BM_BuildFitDrawRecording(benchmark::State& state) {
    const MeasureList& list = list10k();
    for (auto _ : state) {
        ElementList view;
        view.showNum = true;
        view.rebuild(list);
        RecordingCanvas canvas(kViewWidth, kViewHeight);
        drawElements(canvas, view);
        benchmark::DoNotOptimize(canvas.ops.size());
    }
}
BENCHMARK(BM_BuildFitDrawRecording)->Unit(benchmark::kMillisecond);

// This is the same work as the recording case, but rasterised into a picture, so the gap between
// the two is the cost of painting pixels.
void BM_BuildFitDrawPicture(benchmark::State& state) {
    const MeasureList& list = list10k();
    for (auto _ : state) {
        ElementList view;
        view.showNum = true;
        view.rebuild(list);
        const Image24 img = renderPicture(kViewWidth, kViewHeight, [&](Canvas& c) { drawElements(c, view); });
        benchmark::DoNotOptimize(img.width);
    }
}
BENCHMARK(BM_BuildFitDrawPicture)->Unit(benchmark::kMillisecond);

// The same picture with every number laid out by QPainter's text drawing: what the numbers cost
// without the canvas's short way for digits.
class LaidOutTextCanvas : public QPainterCanvas {
public:
    // The canvas keeps its own reference to the painter for text(). The painter must outlive the
    // canvas, as it does in the scope below.
    LaidOutTextCanvas(QPainter& p, int w, int h) : QPainterCanvas(p, w, h), p_(p) {}
    void text(double x, double y, const std::string& utf8, TextAlign) override {
        const QFontMetricsF fm(p_.font(), p_.device());
        // QPainter::drawText at a point places the text's baseline there, so adding the ascent
        // makes y the top of the text. The alignment argument is ignored.
        p_.drawText(QPointF(x, y + fm.ascent()), QString::fromStdString(utf8));
    }

private:
    QPainter& p_;
};

void BM_BuildFitDrawPictureLaidOutNumbers(benchmark::State& state) {
    const MeasureList& list = list10k();
    std::string error;
    // Without a GUI application, QPainter text cannot be used. The benchmark reports the error and
    // returns before any timing.
    if (!ensureGuiApplication(&error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (auto _ : state) {
        ElementList view;
        view.showNum = true;
        view.rebuild(list);
        QImage img(kViewWidth, kViewHeight, QImage::Format_RGB32);
        img.fill(Qt::white);
        {
            QPainter p(&img);
            LaidOutTextCanvas canvas(p, kViewWidth, kViewHeight);
            drawElements(canvas, view);
        }
        const Image24 picture = fromQImage(img);
        benchmark::DoNotOptimize(picture.width);
    }
}
BENCHMARK(BM_BuildFitDrawPictureLaidOutNumbers)->Unit(benchmark::kMillisecond);

// showNum is left unset here, so comparing this with BM_BuildFitDrawPicture gives the cost of the
// numbers.
void BM_BuildFitDrawPictureNoNumbers(benchmark::State& state) {
    const MeasureList& list = list10k();
    for (auto _ : state) {
        ElementList view;
        view.rebuild(list);
        const Image24 img = renderPicture(kViewWidth, kViewHeight, [&](Canvas& c) { drawElements(c, view); });
        benchmark::DoNotOptimize(img.width);
    }
}
BENCHMARK(BM_BuildFitDrawPictureNoNumbers)->Unit(benchmark::kMillisecond);

// The view is built once outside the loop, so only pick is timed. The point walks across the view,
// for example k = 3 gives (51, 87).
void BM_Pick(benchmark::State& state) {
    ElementList view;
    view.rebuild(list10k());
    int k = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(view.pick((k * 17) % kViewWidth, (k * 29) % kViewHeight));
        ++k;
    }
}
BENCHMARK(BM_Pick)->Unit(benchmark::kMicrosecond);

void BM_DxfOfRecords(benchmark::State& state) {
    const MeasureList& list = list100k();
    // The text's size is passed to DoNotOptimize so building the whole string is kept.
    for (auto _ : state) benchmark::DoNotOptimize(dxfOfRecords(list.records(), 1000.0).size());
}
BENCHMARK(BM_DxfOfRecords)->Unit(benchmark::kMillisecond);

void BM_DxfOfRecordsToFile(benchmark::State& state) {
    const MeasureList& list = list100k();
    for (auto _ : state) {
        const std::string text = dxfOfRecords(list.records(), 1000.0);
        // Each iteration times both building and writing the text. The file is removed once after
        // the loop.
        benchmark::DoNotOptimize(writeDxfFile("/tmp/z9-bench-graphic.dxf", text));
    }
    std::remove("/tmp/z9-bench-graphic.dxf");
}
BENCHMARK(BM_DxfOfRecordsToFile)->Unit(benchmark::kMillisecond);

void BM_DxfOfElements(benchmark::State& state) {
    ElementList view;
    // The element list is rebuilt once, so only the conversion of elements to DXF is timed.
    view.rebuild(list100k());
    for (auto _ : state) benchmark::DoNotOptimize(dxfOfElements(view.elements(), 1000.0).size());
}
BENCHMARK(BM_DxfOfElements)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
