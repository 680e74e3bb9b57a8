// SPC figures and hole charts at the sizes a plant meets: the figures of 1 000 000 values, and
// computing and drawing the X-bar/R chart, the radar and the histogram of 100 000 holes on the chart
// tab's 840 x 1188 picture; the chart tab's repaint from its cached picture while scrolling.
//   build/bin/bench_spc_charts --benchmark_min_time=1x
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <random>
#include <vector>

#include "paint/gui_app.h"
#include "paint/qpainter_canvas.h"
#include "reports/hole_charts.h"
#include "reports/spc_chart.h"
#include "reports/spc_statistics.h"

namespace {

using namespace z9;
using namespace z9::reports;

std::vector<double> values(int n) {
    std::mt19937 rng(7);
    std::normal_distribution<double> d(1000.0, 2.0);
    std::vector<double> v(static_cast<std::size_t>(n));
    for (double& x : v) x = d(rng);
    return v;
}

HoleChartInput holes(int n) {
    std::mt19937 rng(11);
    std::normal_distribution<double> d(0.0, 4.0);
    HoleChartInput in;
    in.holes.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const double x = 500.0 * (i % 400), y = 500.0 * (i / 400);
        in.holes.push_back({x + d(rng), y + d(rng), 800 + d(rng), x, y, 800});
    }
    return in;
}

QImage tabPicture() {
    QImage picture(kChartTabWidth, kChartTabHeight, QImage::Format_RGB32);
    picture.fill(Qt::white);
    picture.setDotsPerMeterX(4000);
    picture.setDotsPerMeterY(4000);
    return picture;
}

void draw(ChartPage& page) {
    QImage picture = tabPicture();
    QPainterCanvas canvas(picture);
    page.layout(canvas);
    page.drawPage(canvas, 1);
    benchmark::DoNotOptimize(picture.constBits());
}

void BM_SpcFiguresOfAMillionValues(benchmark::State& state) {
    const std::vector<double> v = values(1000000);
    for (auto _ : state) benchmark::DoNotOptimize(computeSpc(v, 0, {1005.0, 995.0}).sigma);
}

void BM_XRChartOfHundredThousand(benchmark::State& state) {
    ensureGuiApplication();
    const std::vector<double> v = values(100000);
    for (auto _ : state) {
        XRChart chart({BasicData{}, kChartTabDotsPerMm}, "D1", computeSpc(v, 0, {1005.0, 995.0}));
        draw(chart);
    }
}

void BM_RadarOfHundredThousandHoles(benchmark::State& state) {
    ensureGuiApplication();
    const HoleChartInput in = holes(100000);
    for (auto _ : state) {
        RadarChart chart({BasicData{}, kChartTabDotsPerMm}, in);
        draw(chart);
    }
}

void BM_HistogramOfHundredThousandHoles(benchmark::State& state) {
    ensureGuiApplication();
    const HoleChartInput in = holes(100000);
    for (auto _ : state) {
        HistogramChart chart({BasicData{}, kChartTabDotsPerMm}, in);
        draw(chart);
    }
}

// A repaint of the visible part of the tab from the cached page, as a scroll step draws it.
void BM_ChartTabRepaint(benchmark::State& state) {
    ensureGuiApplication();
    const QImage page = tabPicture();
    QImage screen(840, 600, QImage::Format_RGB32);
    int offset = 0;
    for (auto _ : state) {
        QPainter p(&screen);
        p.drawImage(0, -offset, page);
        offset = (offset + 37) % 588;
    }
}

BENCHMARK(BM_SpcFiguresOfAMillionValues)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_XRChartOfHundredThousand)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RadarOfHundredThousandHoles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HistogramOfHundredThousandHoles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChartTabRepaint)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
