/*
 * Builds each icon as a list of shapes in pixel coordinates, without drawing anything. A public
 * function refuses sizes of 0 or less, sets up a ShapeList for the target square, adds shapes in
 * design units and takes the finished list. Shapes keep the order in which they were added, and
 * the overlapping parts rely on that order being the painting order.
 */
#include "platform_win/paint_rules/icon_shapes.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <numbers>
#include <utility>

#include "platform_win/paint_rules/color.h"
#include "platform_win/paint_rules/icon_grid.h"

namespace vesk::paint {

using ui::ButtonId;
using ui::Color;

namespace {

using Design = std::pair<double, double>;

// The colour is running state: each helper copies the current one into its shape, so set_color
// affects only the shapes added after it.
class ShapeList {
public:
    ShapeList(std::int32_t ox, std::int32_t oy, std::int32_t s, Color color)
        : grid_(ox, oy, s), color_(color) {}

    const IconGrid& grid() const noexcept { return grid_; }
    void set_color(Color c) noexcept { color_ = c; }

    void filled_box(double x, double y, double w, double h, double r) {
        IconShape shape;
        shape.kind = IconShape::Kind::RoundedBox;
        shape.box = grid_.box(x, y, w, h);
        shape.radius = grid_.radius(r);
        shape.fill = solid_fill(color_);
        shapes_.push_back(std::move(shape));
    }
    // The end points are in design units but the width is in pixels and isn't scaled.
    void line(Design from, Design to, std::int32_t width) {
        IconShape shape;
        shape.kind = IconShape::Kind::Line;
        shape.points = {map(from), map(to)};
        shape.pen = solid_pen(color_, width);
        shapes_.push_back(std::move(shape));
    }
    void line(Design from, Design to) { line(from, to, grid_.stroke_width()); }
    void polyline(std::initializer_list<Design> points) { polyline(std::vector<Design>(points)); }
    void polyline(const std::vector<Design>& points) {
        IconShape shape;
        shape.kind = IconShape::Kind::Polyline;
        for (const Design& p : points) shape.points.push_back(map(p));
        shape.pen = solid_pen(color_, grid_.stroke_width());
        shapes_.push_back(std::move(shape));
    }
    void triangle(Design a, Design b, Design c) {
        IconShape shape;
        shape.kind = IconShape::Kind::Polygon;
        shape.points = {map(a), map(b), map(c)};
        shape.fill = solid_fill(color_);
        shapes_.push_back(std::move(shape));
    }
    // For shapes the helpers can't express, such as a box with an outline. The shape goes in as it
    // is, so the caller maps its coordinates and sets its colours.
    void add(IconShape shape) { shapes_.push_back(std::move(shape)); }

    // Moves the list out, so it is the last call on a ShapeList.
    std::vector<IconShape> take() { return std::move(shapes_); }

private:
    Point map(Design p) const noexcept { return grid_.point(p.first, p.second); }

    IconGrid grid_;
    Color color_;
    std::vector<IconShape> shapes_;
};

// A box given by its design corners, at least `min_size` pixels wide and high.
Rect corner_box(const IconGrid& grid, Design from, Design to, std::int32_t min_size) noexcept {
    // Each corner is rounded on its own, so a small box could collapse; grow then pushes the far
    // edge out to min_size. The sum is made in 64 bits and capped, because a start near the 32-bit
    // limit would overflow.
    const Point a = grid.point(from.first, from.second);
    const Point b = grid.point(to.first, to.second);
    const auto grow = [min_size](std::int32_t start, std::int32_t end) {
        const std::int64_t floor_end = std::int64_t{start} + min_size;
        return static_cast<std::int32_t>(
            std::min<std::int64_t>(std::max<std::int64_t>(end, floor_end), INT32_MAX));
    };
    return Rect{a.x, a.y, grow(a.x, b.x), grow(a.y, b.y)};
}

void rescan(ShapeList& g) {
    std::vector<Design> arc;
    // Seventeen points on a circle of radius 5 around (8, 8), from -20 to 250 degrees in steps of
    // 16.875. As y grows downwards, the arc runs clockwise on screen and leaves a quarter open at
    // the upper right.
    for (int k = 0; k <= 16; ++k) {
        const double a = (k / 16.0 * 270.0 - 20.0) * std::numbers::pi / 180.0;
        arc.emplace_back(8.0 + 5.0 * std::cos(a), 8.0 + 5.0 * std::sin(a));
    }
    g.polyline(arc);
    // The arrowhead sits at the arc's end, near (6.3, 3.3), and points along the direction of
    // travel there. Changing the end angle means computing these corners again.
    g.triangle({8.827, 2.378}, {6.752, 5.155}, {5.452, 1.585});
}

// The body has a pen but no fill, so the background shows through it; only the small light is
// filled.
void local_disk(ShapeList& g, Color color) {
    const IconGrid& grid = g.grid();
    IconShape body;
    body.kind = IconShape::Kind::RoundedBox;
    body.box = corner_box(grid, {1.7, 4.6}, {14.3, 11.6}, 2);
    body.radius = grid.radius(1.7);
    body.pen = solid_pen(color, grid.stroke_width());
    g.add(std::move(body));
    g.line({3.5, 10.0}, {8.4, 10.0});
    IconShape light;
    light.kind = IconShape::Kind::Ellipse;
    light.box = corner_box(grid, {10.45, 8.65}, {12.35, 10.55}, 1);
    light.fill = solid_fill(color);
    g.add(std::move(light));
}

void heart(ShapeList& g) {
    std::vector<Design> outline;
    // The last point, at a full turn, repeats the first, which closes the outline, as a polyline
    // doesn't join its ends.
    for (int k = 0; k <= 44; ++k) {
        const double t = k / 44.0 * 2.0 * std::numbers::pi;
        const double sin_t = std::sin(t);
        const double x = 8.0 + 6.6 * sin_t * sin_t * sin_t;
        // The minus sign turns the curve upright, since y grows downwards. At t = 0 the cosines
        // sum to 5, which puts the notch at y = 5.55; at half a turn they sum to -17, which puts
        // the lower tip at 12.8.
        const double y =
            7.2 - 5.6 *
                      (13.0 * std::cos(t) - 5.0 * std::cos(2 * t) - 2.0 * std::cos(3 * t) - std::cos(4 * t)) /
                      17.0;
        outline.emplace_back(x, y);
    }
    g.polyline(outline);
}

}  // namespace

std::vector<IconShape> folder_icon_shapes(std::int32_t ox, std::int32_t oy, std::int32_t s, Color body,
                                          Color tab) {
    if (s <= 0) return {};
    ShapeList g(ox, oy, s, tab);
    // The tab comes first because it reaches down to 6.7 while the body starts at 4.6: the body
    // covers the tab's lower part.
    g.filled_box(1.2, 2.5, 7.4, 4.2, 1.2);
    g.set_color(body);
    g.filled_box(1.2, 4.6, 13.6, 9.1, 1.8);
    // The highlight is left out below 14 pixels. Only the box's top edge is used, so at size 16
    // and origin 0 the line runs from (3, 6) to (13, 6).
    if (s >= 14) {
        const Rect edge = g.grid().box(3.2, 5.7, 9.8, 0.5);
        IconShape highlight;
        highlight.kind = IconShape::Kind::Line;
        highlight.points = {{edge.left, edge.top}, {edge.right, edge.top}};
        highlight.pen = solid_pen(blend(body, 0xFFFFFF, 0.3), 1);
        g.add(std::move(highlight));
    }
    return g.take();
}

std::vector<IconShape> file_icon_shapes(std::int32_t ox, std::int32_t oy, std::int32_t s, Color fill,
                                        Color outline) {
    if (s <= 0) return {};
    ShapeList g(ox, oy, s, outline);
    IconShape page;
    page.kind = IconShape::Kind::RoundedBox;
    page.box = g.grid().box(3.2, 1.4, 9.6, 13.2);
    page.radius = g.grid().radius(1.4);
    page.fill = solid_fill(fill);
    page.pen = solid_pen(outline, 1);
    g.add(std::move(page));
    g.set_color(blend(outline, fill, 0.45));
    g.triangle({9.3, 1.6}, {12.8, 5.1}, {9.3, 5.1});
    g.set_color(blend(outline, fill, 0.25));
    // The width of 1 is passed explicitly; the default stroke would grow with the icon, to 4
    // pixels at size 32.
    g.line({5.3, 7.6}, {10.7, 7.6}, 1);
    g.line({5.3, 10.2}, {9.6, 10.2}, 1);
    return g.take();
}

std::vector<IconShape> glyph_shapes(ButtonId id, std::int32_t ox, std::int32_t oy, std::int32_t s,
                                    Color color) {
    if (s <= 0) return {};
    ShapeList g(ox, oy, s, color);
    // There is no default case, so an id that matches none of these leaves the list empty.
    switch (id) {
        case ButtonId::ScanFolder:
            g.filled_box(1.3, 2.6, 6.8, 4.0, 1.1);
            g.filled_box(1.3, 4.6, 13.4, 9.1, 1.7);
            break;
        case ButtonId::Rescan:
            rescan(g);
            break;
        case ButtonId::Stop:
            g.filled_box(4.6, 4.6, 6.8, 6.8, 1.5);
            break;
        case ButtonId::Reveal:
            // The frame is left open at the upper right, where the arrow passes through. Its short
            // slanted segments stand in for rounded corners.
            g.polyline({{9.3, 2.9},
                        {4.3, 2.9},
                        {2.9, 4.3},
                        {2.9, 12.2},
                        {3.8, 13.1},
                        {11.8, 13.1},
                        {12.7, 12.2},
                        {12.7, 7.3}});
            g.line({7.9, 8.1}, {13.2, 2.8});
            // The head's middle point is the shaft's end point, so both map to the same pixel at
            // every size.
            g.polyline({{9.4, 2.8}, {13.2, 2.8}, {13.2, 6.6}});
            break;
        case ButtonId::Recycle:
            g.line({2.8, 4.3}, {13.2, 4.3});
            g.polyline({{6.0, 4.3}, {6.0, 3.0}, {6.7, 2.4}, {9.3, 2.4}, {10.0, 3.0}, {10.0, 4.3}});
            // The can's sides start just below the lid line at 4.3 and lean inwards to the base.
            g.polyline({{4.2, 4.4}, {5.0, 13.2}, {5.8, 13.8}, {10.2, 13.8}, {11.0, 13.2}, {11.8, 4.4}});
            g.line({6.8, 6.9}, {6.8, 11.2});
            g.line({9.2, 6.9}, {9.2, 11.2});
            break;
        case ButtonId::HomeFolder:
            g.polyline({{1.8, 8.3}, {8.0, 2.4}, {14.2, 8.3}});
            g.polyline({{3.6, 7.1}, {3.6, 13.5}, {12.4, 13.5}, {12.4, 7.1}});
            g.polyline({{6.6, 13.4}, {6.6, 9.4}, {9.4, 9.4}, {9.4, 13.4}});
            break;
        case ButtonId::LocalDisk:
            local_disk(g, color);
            break;
        case ButtonId::Support:
            heart(g);
            break;
    }
    return g.take();
}

}  // namespace vesk::paint
