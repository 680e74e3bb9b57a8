#pragma once
// A canvas that keeps a readable log of every call, for tests of drawing routines.
// Text metrics follow a fixed rule, independent of any font file: with the font's size s in device
// units (pixelSize, or pointSize × dpi / 72), each byte of UTF-8 advances 0.6 × s and a line is
// 1.2 × s high.
#include <cstdio>
#include <string>
#include <vector>

#include "draw/canvas.h"

namespace z9 {

class RecordingCanvas : public Canvas {
public:
    RecordingCanvas(int w = kFrameWidth, int h = kFrameHeight) : w_(w), h_(h) {}

    std::vector<std::string> ops;  // e.g. "line 1 2 3 4", "text 10 20 hello"
    Pen pen;
    Brush brush;
    Font font;
    double dpi = 96.0;  // resolution for fonts sized in points

    int width() const override { return w_; }
    int height() const override { return h_; }
    void setPen(const Pen& p) override { pen = p; ops.push_back("pen " + colorText(p.color) + " " + num(p.width)); }
    void setBrush(const Brush& b) override { brush = b; ops.push_back(std::string("brush ") + colorText(b.color) + (b.filled ? " filled" : " hollow")); }
    void setFont(const Font& f) override {
        font = f;
        ops.push_back("font " + (f.pointSize > 0 ? num(f.pointSize) + "pt" : num(f.pixelSize)));
    }
    void line(double x1, double y1, double x2, double y2) override { ops.push_back("line " + nums({x1, y1, x2, y2})); }
    void polyline(std::span<const PointF> pts) override { ops.push_back("polyline " + points(pts)); }
    void polygon(std::span<const PointF> pts) override { ops.push_back("polygon " + points(pts)); }
    void rectangle(double l, double t, double r, double b) override { ops.push_back("rect " + nums({l, t, r, b})); }
    void ellipse(double l, double t, double r, double b) override { ops.push_back("ellipse " + nums({l, t, r, b})); }
    void arc(double l, double t, double r, double b, double s, double sp) override { ops.push_back("arc " + nums({l, t, r, b, s, sp})); }
    void text(double x, double y, const std::string& s, TextAlign) override { ops.push_back("text " + nums({x, y}) + " " + s); }
    double textWidth(const std::string& s) override { return static_cast<double>(s.size()) * fontSize() * 0.6; }
    double textHeight() override { return fontSize() * 1.2; }
    void image(double l, double t, double r, double b, const Image24& img) override {
        ops.push_back("image " + nums({l, t, r, b}) + " " + std::to_string(img.width) + "x" + std::to_string(img.height));
    }
    void newPage() override { ops.push_back("page"); }

    // Number of recorded operations whose text starts with `prefix`.
    int count(const std::string& prefix) const {
        int n = 0;
        for (const auto& o : ops) n += o.rfind(prefix, 0) == 0 ? 1 : 0;
        return n;
    }

private:
    double fontSize() const { return font.pointSize > 0 ? font.pointSize * dpi / 72.0 : font.pixelSize; }
    static std::string num(double v) {
        char b[64];
        std::snprintf(b, sizeof b, "%g", v);
        return b;
    }
    static std::string nums(std::initializer_list<double> vs) {
        std::string s;
        for (double v : vs) s += (s.empty() ? "" : " ") + num(v);
        return s;
    }
    static std::string points(std::span<const PointF> pts) {
        std::string s;
        for (const auto& p : pts) s += (s.empty() ? "" : " ") + num(p.x) + "," + num(p.y);
        return s;
    }
    static std::string colorText(Color c) { return num(c.r) + "," + num(c.g) + "," + num(c.b); }
    int w_, h_;
};

}  // namespace z9
