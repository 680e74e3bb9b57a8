// Language packs and the tool bar: finding packs among 100 files (only version records read),
// switching the window's language with a pack of about 1500 texts and a 100 000-record list (the
// caption table, tool-bar hints, the grid rebuild), rebuilding the 44-button tool bar.
//   QT_QPA_PLATFORM=offscreen build/bin/bench_lang_packs
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>

#include "shell/language_finder.h"
#include "shell/scripted_host.h"
#include "shell/texts.h"
#include "shell/tool_buttons.h"
#include "station/station.h"
#include "ui/language_menu.h"
#include "ui/main_window.h"
#include "ui/tool_bar.h"

namespace {

using namespace z9;

// A pack with every default text and fillers up to `n` texts.
std::string bigPack(int n) {
    std::string s = "@FileDescription\tMulti-Language\n@InternalName\tBench\n@FontName\tDejaVu Sans\n@CharSet\t0\n";
    int count = 0;
    for (const auto& [id, t] : defaultPack().texts) {
        // The default ids come first, so every default text is replaced. Non-empty defaults get a
        // longer line.
        s += std::to_string(id) + "\tEnglish text " + std::to_string(id) + (t.empty() ? "" : " of the default") + "\n";
        ++count;
    }
    // Fillers start at id 3100 and skip ids the default pack already has. They stop at n texts or
    // at id 7000, so the pack can end up smaller than n.
    for (int id = 3100; count < n && id < 7000; ++id) {
        if (defaultPack().texts.count(id)) continue;
        s += std::to_string(id) + "\tfiller text number " + std::to_string(id) + "\n";
        ++count;
    }
    return s;
}

void BM_FindPacks(benchmark::State& state) {
    const auto dir = std::filesystem::temp_directory_path() / "z9-bench-packs";
    // The folder is emptied first so files left by an earlier run do not change the count. The
    // count is taken once more after the loop, untimed.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string pack = bigPack(1500);
    for (int i = 0; i < 100; ++i) std::ofstream(dir / ("pack" + std::to_string(i) + ".lang")) << pack;
    for (auto _ : state) benchmark::DoNotOptimize(findLanguages({dir}));
    state.counters["packs"] = static_cast<double>(findLanguages({dir}).size());
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_FindPacks)->Unit(benchmark::kMillisecond);

struct WindowRig {
    QTemporaryDir home;
    ScriptedHost host;
    std::unique_ptr<Station> station;
    // window is declared after station, so it is destroyed first, while the station it refers to
    // still exists. The temporary home folder goes last.
    std::unique_ptr<ui::MainWindow> window;
    explicit WindowRig(int records) {
        std::filesystem::create_directories(home.path().toStdString() + "/lang");
        std::ofstream(home.path().toStdString() + "/lang/bench.lang") << bigPack(1500);
        StationOptions o;
        o.home = home.path().toStdString();
        station = std::make_unique<Station>(o, host);
        window = std::make_unique<ui::MainWindow>(*station);  // start-up clears the list: filled after
        MeasureList& list = station->list;
        list.reserveRecords(records);
        for (int i = 0; i < records; ++i) {
            // Each record is filled in place in the next slot and then committed with
            // appendRecord. x rises by 1 per record.
            MeasureRecord& r = list.nextSlot();
            r = MeasureRecord::zero();
            r.kind = 1;
            r.id = list.nextId;
            r.x[0] = 1000.0 + i;
            r.y[0] = 2000.0;
            r.value1 = 500.0;
            list.appendRecord();
        }
        // The grid is refreshed so the window shows all the records before any language switch.
        window->refreshGrid();
    }
    ui::LanguageMenu& lang() { return *window->findChild<ui::LanguageMenu*>(); }
    // Returns the file's position in the menu's pack list, or -1 if it is absent.
    int indexOf(const std::string& file) {
        const auto& l = lang().library().list();
        for (std::size_t i = 0; i < l.size(); ++i)
            if (l[i].file == file) return static_cast<int>(i);
        return -1;
    }
};

void BM_SwitchLanguage(benchmark::State& state) {
    WindowRig rig(static_cast<int>(state.range(0)));
    const int bench = rig.indexOf("bench.lang");
    const int def = 0;
    // Both switches are tried once before timing, so a pack that fails to load skips the
    // benchmark. This also leaves the default active, so the first timed switch goes to the bench
    // pack.
    if (bench < 0 || !rig.lang().chooseLanguage(bench) || !rig.lang().chooseLanguage(def)) {
        state.SkipWithError("the bench pack was not loaded");
        return;
    }
    bool toBench = true;
    // Alternating makes every iteration a real change of language.
    for (auto _ : state) {
        rig.lang().chooseLanguage(toBench ? bench : def);
        toBench = !toBench;
    }
    // The bench pack is chosen again so the counters report its text count. resetTexts then
    // restores the texts for the benchmarks that follow.
    rig.lang().chooseLanguage(bench);
    state.counters["texts"] = static_cast<double>(currentPack()->texts.size());
    state.counters["records"] = static_cast<double>(rig.station->list.count());
    resetTexts();
}
BENCHMARK(BM_SwitchLanguage)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_ToolBarRebuild(benchmark::State& state) {
    WindowRig rig(0);
    auto& bar = *rig.window->findChild<ui::MainToolBar*>();
    const auto buttons = defaultToolBar();
    // The list is empty, so each rebuild times only the buttons.
    for (auto _ : state) bar.rebuild(buttons);
}
BENCHMARK(BM_ToolBarRebuild)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // The platform is set before QApplication is made, so no display is needed. QApplication may
    // remove its own arguments from argc and argv before the benchmark library reads them.
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
