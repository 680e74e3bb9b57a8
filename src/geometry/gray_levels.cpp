#include "geometry/gray_levels.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace z9 {

namespace {

// Counts of each gray value. Neighbouring pixels of a picture are mostly alike, so one table would
// make every increment wait for the one before; four tables taken in turn let them overlap.
std::array<long long, 256> histogram(std::span<const std::uint8_t> gray) {
    std::array<long long, 256> hist{};
    constexpr std::size_t kChunk = std::size_t{1} << 30;  // four 32-bit counters never overflow
    for (std::size_t start = 0; start < gray.size(); start += kChunk) {
        const std::span<const std::uint8_t> part = gray.subspan(start, std::min(kChunk, gray.size() - start));
        std::array<std::array<std::uint32_t, 256>, 4> t{};
        std::size_t i = 0;
        for (; i + 4 <= part.size(); i += 4) {
            ++t[0][part[i]];
            ++t[1][part[i + 1]];
            ++t[2][part[i + 2]];
            ++t[3][part[i + 3]];
        }
        for (; i < part.size(); ++i) ++t[0][part[i]];
        for (int v = 0; v < 256; ++v) hist[v] += static_cast<long long>(t[0][v]) + t[1][v] + t[2][v] + t[3][v];
    }
    return hist;
}

}  // namespace

bool AutoGetGL(std::span<const std::uint8_t> gray, int width, int height, int& a, int& b, int) {
    a = b = 0;
    if (width <= 0 || height <= 0 || gray.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
        return false;
    const std::size_t n = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    const std::array<long long, 256> hist = histogram(gray.first(n));
    // Otsu: the split that maximises the between-class variance.
    double total = 0.0;
    for (int i = 0; i < 256; ++i) total += double(i) * double(hist[i]);
    double sumB = 0.0, wB = 0.0, best = -1.0;
    int split = -1;
    for (int t = 0; t < 255; ++t) {
        wB += double(hist[t]);
        if (wB == 0.0) continue;
        const double wF = double(n) - wB;
        if (wF == 0.0) break;
        sumB += double(t) * double(hist[t]);
        const double mB = sumB / wB, mF = (total - sumB) / wF;
        const double between = wB * wF * (mB - mF) * (mB - mF);
        if (between > best) {
            best = between;
            split = t;
        }
    }
    auto medianOf = [&](int lo, int hi) {
        long long count = 0;
        for (int i = lo; i <= hi; ++i) count += hist[i];
        long long half = (count + 1) / 2, acc = 0;
        for (int i = lo; i <= hi; ++i) {
            acc += hist[i];
            if (acc >= half) return i;
        }
        return lo;
    };
    if (split < 0) {  // one gray value only
        a = b = medianOf(0, 255);
        return true;
    }
    b = medianOf(0, split);
    a = medianOf(split + 1, 255);
    return true;
}

int CheckScanHorV4P(std::span<const std::uint8_t> window, int, int, int, int, int w, int h) {
    if (w <= 1 || h <= 1 || window.size() < static_cast<std::size_t>(w) * static_cast<std::size_t>(h)) return w > h ? 1 : 0;
    long long alongRows = 0, alongCols = 0;
    for (int r = 0; r < h; ++r) {
        const std::uint8_t* row = window.data() + static_cast<std::size_t>(r) * w;
        for (int c = 0; c + 1 < w; ++c) alongRows += std::abs(int(row[c + 1]) - int(row[c]));
        if (r + 1 < h)
            for (int c = 0; c < w; ++c) alongCols += std::abs(int(row[c + w]) - int(row[c]));
    }
    // Compare per pixel pair so that the window's shape does not decide.
    const double perRow = double(alongRows) / double((w - 1) * h);
    const double perCol = double(alongCols) / double(w * (h - 1));
    return perRow > perCol ? 1 : 0;
}

}  // namespace z9
