#include "outline.h"

#include <algorithm>
#include <map>
#include <stdexcept>
#include <utility>

namespace
{

// How far along an edge the straightened outline may leave it towards a
// single-pixel step: half an edge of three pixels, the longest run of a
// slope in the glyphs.
constexpr double longestCut = 1.5;

struct Point {
    int x;
    int y;
    // clang-tidy 14 takes the 0 a defaulted <=> is compared with for a null pointer.
    auto operator<=>(const Point &) const = default; // NOLINT(modernize-use-nullptr)
};

struct Edge {
    Point from;
    Point to;
};

// The edges between ink and paper, each directed with the ink on its right
// (y grows downwards), so that they join into closed contours.
std::vector<Edge> boundaryEdges(std::span<const std::string_view> rows)
{
    const int height = static_cast<int>(rows.size());
    const int width = static_cast<int>(rows.front().size());
    auto ink = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < width && y < height &&
               rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] == '#';
    };
    std::vector<Edge> edges;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            if (!ink(x, y))
                continue;
            if (!ink(x, y - 1))
                edges.push_back({{x, y}, {x + 1, y}});
            if (!ink(x + 1, y))
                edges.push_back({{x + 1, y}, {x + 1, y + 1}});
            if (!ink(x, y + 1))
                edges.push_back({{x + 1, y + 1}, {x, y + 1}});
            if (!ink(x - 1, y))
                edges.push_back({{x, y + 1}, {x, y}});
        }
    return edges;
}

int cross(Point a, Point b)
{
    return a.x * b.y - a.y * b.x;
}

Point direction(const Edge &edge)
{
    return {edge.to.x - edge.from.x, edge.to.y - edge.from.y};
}

// The lattice corners of each contour, walking the edges in turn. Where two
// pixels touch only at a corner, the walk turns right, keeping them apart.
std::vector<std::vector<Point>> latticeContours(std::vector<Edge> edges)
{
    std::multimap<Point, std::size_t> starting;
    for (std::size_t i = 0; i < edges.size(); ++i)
        starting.emplace(edges[i].from, i);
    std::vector<char> used(edges.size(), 0);
    std::vector<std::vector<Point>> contours;
    for (std::size_t first = 0; first < edges.size(); ++first) {
        if (used[first])
            continue;
        std::vector<Point> corners;
        std::size_t current = first;
        while (!used[current]) {
            used[current] = 1;
            const Point heading = direction(edges[current]);
            std::size_t next = current;
            int bestTurn = 2;
            const auto [begin, end] = starting.equal_range(edges[current].to);
            for (auto it = begin; it != end; ++it) {
                if (used[it->second] && it->second != first)
                    continue;
                // Positive cross product: a right turn on a y-down grid.
                const int turn = -cross(heading, direction(edges[it->second]));
                if (bestTurn == 2 || turn < bestTurn)
                    bestTurn = turn, next = it->second;
            }
            if (direction(edges[next]).x != heading.x || direction(edges[next]).y != heading.y)
                corners.push_back(edges[current].to);
            if (next == current)
                throw std::logic_error("a glyph outline does not close");
            current = next;
        }
        contours.push_back(std::move(corners));
    }
    return contours;
}

double length(Point a, Point b)
{
    return std::abs(a.x - b.x) + std::abs(a.y - b.y);
}

QPointF along(Point from, Point to, double distance)
{
    const double total = length(from, to);
    return {from.x + (to.x - from.x) * distance / total,
            from.y + (to.y - from.y) * distance / total};
}

// A corner between two edges of two pixels or more is a corner of the
// design; one next to a single-pixel edge is a step of a slope or a curve,
// and the outline cuts across it.
std::vector<QPointF> straightened(const std::vector<Point> &corners)
{
    const std::size_t n = corners.size();
    auto at = [&](std::size_t i) { return corners[i % n]; };
    auto square = [&](std::size_t i) {
        return length(at(i + n - 1), at(i)) >= 2 && length(at(i), at(i + 1)) >= 2;
    };
    std::vector<QPointF> points;
    for (std::size_t i = 0; i < n; ++i) {
        const Point from = at(i);
        const Point to = at(i + 1);
        const double cut = std::min(length(from, to) / 2, longestCut);
        if (square(i))
            points.emplace_back(from.x, from.y);
        else
            points.push_back(along(from, to, cut));
        if (!square(i + 1) && (square(i) || length(from, to) > 2 * cut))
            points.push_back(along(from, to, length(from, to) - cut));
    }
    return points;
}

} // namespace

Outline traceOutline(std::span<const std::string_view> rows)
{
    Outline outline;
    for (const std::vector<Point> &corners : latticeContours(boundaryEdges(rows)))
        outline.contours.push_back(straightened(corners));
    return outline;
}

bool outlineContains(const Outline &outline, QPointF point)
{
    bool inside = false;
    for (const std::vector<QPointF> &contour : outline.contours)
        for (std::size_t i = 0, j = contour.size() - 1; i < contour.size(); j = i++) {
            const QPointF a = contour[i];
            const QPointF b = contour[j];
            if ((a.y() > point.y()) != (b.y() > point.y()) &&
                point.x() < a.x() + (b.x() - a.x()) * (point.y() - a.y()) / (b.y() - a.y()))
                inside = !inside;
        }
    return inside;
}

void fillOutline(QImage &image, const Outline &outline, QSize cell, QPoint origin, int scale,
                 QRgb colour)
{
    for (int y = 0; y < cell.height() * scale; ++y)
        for (int x = 0; x < cell.width() * scale; ++x)
            if (outlineContains(outline, {(x + 0.5) / scale, (y + 0.5) / scale}))
                image.setPixel(origin.x() + x, origin.y() + y, colour);
}
