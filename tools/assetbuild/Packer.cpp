/*
 * Packs rectangles into the power-of-two texture of least area. packAtlas sorts the items once,
 * then for each candidate width starts a fresh Skyline and drops the items into it in that order,
 * keeping the best complete layout. The Skyline remembers only how far down each stretch of
 * columns is filled, so gaps left beneath an item are not used again.
 */
#include "tools/assetbuild/Packer.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <numeric>

namespace assetbuild {
namespace {

// Columns [x, x + w) are taken from the texture's top down to row y; the next free row there is y.
struct Segment {
    int x, y, w;
};

// Gives v itself when it is a power of two: 300 becomes 512, 512 stays 512, and 1 or less gives 1.
int nextPowerOfTwo(int v) {
    int p = 1;
    while (p < v)
        p <<= 1;
    return p;
}

// The segments run left to right without gaps over the whole width, and place and raise both rely
// on that order. For example, at width 64 with padding 2, a 30x50 item lands at (0, 0) and leaves
// {0, 52, 32} and {32, 0, 32}. A 30x20 item would end at row 72 on the first but at row 20 on the
// second, so it goes to (32, 0).
class Skyline {
  public:
    explicit Skyline(int width) : width_(width) { segments_.push_back({0, 0, width}); }

    // Finds the lowest place (then the leftmost) for a w x h item plus padding; false when the
    // item is wider than the texture.
    bool place(int w, int h, int pad, IntRect& out) {
        int bestTop = INT_MAX, bestX = 0, bestY = 0;
        for (size_t i = 0; i < segments_.size(); ++i) {
            int x = segments_[i].x;
            // Later segments start further right, so none of them can fit either.
            if (x + w > width_)
                break;
            int y = 0;
            // The item must clear the deepest segment under it and under its right-hand padding,
            // which is cut off at the texture's edge.
            int reach = std::min(width_, x + w + pad);
            for (size_t j = i; j < segments_.size() && segments_[j].x < reach; ++j)
                y = std::max(y, segments_[j].y);
            // The strict comparison keeps the leftmost of equally good places.
            if (y + h < bestTop) {
                bestTop = y + h;
                bestX = x;
                bestY = y;
            }
        }
        if (bestTop == INT_MAX)
            return false;
        raise(bestX, std::min(width_ - bestX, w + pad), bestY + h + pad);
        out = {bestX, bestY, w, h};
        return true;
    }

  private:
    // Lays a new segment of height y over [x, x + w), cutting what it covers.
    void raise(int x, int w, int y) {
        int end = x + w;
        std::vector<Segment> next;
        next.reserve(segments_.size() + 2);
        bool inserted = false;
        for (const Segment& s : segments_) {
            int sEnd = s.x + s.w;
            if (sEnd <= x || s.x >= end) {
                // The first segment to the right of the range marks where the new one belongs,
                // keeping the list in order.
                if (s.x >= end && !inserted) {
                    next.push_back({x, y, w});
                    inserted = true;
                }
                next.push_back(s);
                continue;
            }
            // Parts of an old segment that stick out on either side of the range survive at their
            // old height.
            if (s.x < x)
                next.push_back({s.x, s.y, x - s.x});
            if (!inserted) {
                next.push_back({x, y, w});
                inserted = true;
            }
            if (sEnd > end)
                next.push_back({end, s.y, sEnd - end});
        }
        if (!inserted)
            next.push_back({x, y, w});
        segments_.clear();
        // Neighbours of equal height are joined, so a wide item sees one flat stretch and fewer
        // places need trying.
        for (const Segment& s : next) {
            if (!segments_.empty() && segments_.back().y == s.y)
                segments_.back().w += s.w;
            else
                segments_.push_back(s);
        }
    }

    int width_;
    std::vector<Segment> segments_;
};

}  // namespace

PackResult packAtlas(const std::vector<PackItem>& items, int padding, int maxSide) {
    PackResult best;
    // Indexes are sorted instead of items, so rects can be filled in the caller's order.
    std::vector<size_t> order(items.size());
    std::iota(order.begin(), order.end(), size_t(0));
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        if (items[a].height != items[b].height)
            return items[a].height > items[b].height;
        return items[a].name < items[b].name;
    });
    int widest = 1;
    for (const PackItem& it : items)
        widest = std::max(widest, it.width);

    long long bestArea = LLONG_MAX;
    // Even the first width holds the widest item at x = 0, so place finds room for each item and
    // its result is not needed. An empty list gives a 1x1 texture.
    for (int width = nextPowerOfTwo(widest); width <= maxSide; width <<= 1) {
        Skyline sky(width);
        std::vector<IntRect> rects(items.size());
        int used = 1;
        for (size_t i : order) {
            sky.place(items[i].width, items[i].height, padding, rects[i]);
            // Counts the items' own bottom edges, without the padding below the last one.
            used = std::max(used, rects[i].y + rects[i].h);
        }
        int height = nextPowerOfTwo(used);
        // Too tall at this width, but a wider texture may still be low enough.
        if (height > maxSide)
            continue;
        long long area = (long long)width * height;
        // 256x1024 and 512x512 have equal area and the second wins as squarer; between 512x1024
        // and 1024x512 the earlier, narrower one stays.
        bool better =
            area < bestArea ||
            (area == bestArea && std::abs(width - height) < std::abs(best.width - best.height));
        if (better) {
            bestArea = area;
            best.ok = true;
            best.width = width;
            best.height = height;
            best.rects = std::move(rects);
        }
    }
    if (!best.ok) {
        long long total = 0;
        for (const PackItem& it : items)
            total += (long long)(it.width + padding) * (it.height + padding);
        best.error = std::to_string(items.size()) + " frames (" + std::to_string(total) +
                     " px with padding, widest " + std::to_string(widest) + ") do not fit in " +
                     std::to_string(maxSide) + "x" + std::to_string(maxSide);
    }
    return best;
}

}  // namespace assetbuild
