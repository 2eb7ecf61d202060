#include "FrameRecord.h"

#include <algorithm>
#include <functional>
#include <unordered_map>

namespace engine::render {

namespace {

struct Key {
  const void* node;
  uint32_t ordinal;
  bool operator==(const Key& o) const { return node == o.node && ordinal == o.ordinal; }
};
struct KeyHash {
  size_t operator()(const Key& k) const {
    return std::hash<const void*>()(k.node) ^
           (static_cast<size_t>(k.ordinal) * 0x9e3779b97f4a7c15ull);
  }
};

}  // namespace

uint64_t FrameRecord::mix(uint64_t h, uint64_t w) {
  h ^= w + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
  h ^= h >> 31;
  h *= 0xbf58476d1ce4e5b9ull;
  h ^= h >> 27;
  return h;
}

uint64_t FrameRecord::hash() const {
  uint64_t h = mix(0, draws_.size());
  for (const Draw& d : draws_) {
    h = mix(h, d.to - d.from);
    for (uint32_t i = d.from; i < d.to; ++i) h = mix(h, words_[i]);
  }
  return h;
}

bool FrameRecord::same(const Draw& mine, const FrameRecord& other, const Draw& theirs) const {
  if (!(mine.bounds == theirs.bounds) || mine.to - mine.from != theirs.to - theirs.from) {
    return false;
  }
  return std::equal(words_.begin() + mine.from, words_.begin() + mine.to,
                    other.words_.begin() + theirs.from);
}

void FrameRecord::addChangesSince(const FrameRecord& before, DamageRegion& damage) const {
  // A pixel outside every damaged box is covered, in both frames, by the same unchanged draws
  // in the same order, so it comes out the same. Draws match by who drew them; of the matches
  // that are unchanged, a longest run that keeps its order stays, and every other draw (new,
  // gone, changed or moved in the order) damages where it was and where it is. The same draws
  // at the start and at the end of both frames stay as they are (a still frame is all of it);
  // the run is looked for only between them.
  const auto sameAt = [&](size_t mine, size_t theirs) {
    const Draw& a = draws_[mine];
    const Draw& b = before.draws_[theirs];
    return a.node == b.node && a.ordinal == b.ordinal && same(a, before, b);
  };
  const size_t newCount = draws_.size(), oldCount = before.draws_.size();
  size_t head = 0;
  while (head < newCount && head < oldCount && sameAt(head, head)) ++head;
  size_t tail = 0;
  while (tail < newCount - head && tail < oldCount - head &&
         sameAt(newCount - 1 - tail, oldCount - 1 - tail)) {
    ++tail;
  }
  const size_t newEnd = newCount - tail, oldEnd = oldCount - tail;
  if (head == newEnd && head == oldEnd) return;
  std::unordered_map<Key, uint32_t, KeyHash> old;
  old.reserve((oldEnd - head) * 2);
  for (size_t i = head; i < oldEnd; ++i) {
    old.emplace(Key{before.draws_[i].node, before.draws_[i].ordinal}, static_cast<uint32_t>(i));
  }
  std::vector<int64_t> match(newCount, -1);
  std::vector<char> taken(oldCount, 0);
  for (size_t j = head; j < newEnd; ++j) {
    auto it = old.find(Key{draws_[j].node, draws_[j].ordinal});
    if (it == old.end() || taken[it->second]) continue;
    taken[it->second] = 1;
    if (same(draws_[j], before, before.draws_[it->second])) match[j] = it->second;
  }
  // The longest run of matches whose old places increase (patience sorting).
  std::vector<char> keepNew(newCount, 0), keepOld(oldCount, 0);
  std::vector<size_t> tails;                // tails[k]: the draw ending the best run of k + 1
  std::vector<int64_t> back(newCount, -1);  // the draw before it in that run
  for (size_t j = head; j < newEnd; ++j) {
    if (match[j] < 0) continue;
    auto pos = std::lower_bound(tails.begin(), tails.end(), match[j],
                                [&](size_t t, int64_t v) { return match[t] < v; });
    if (pos != tails.begin()) back[j] = static_cast<int64_t>(*(pos - 1));
    if (pos == tails.end()) {
      tails.push_back(j);
    } else {
      *pos = j;
    }
  }
  for (int64_t j = tails.empty() ? -1 : static_cast<int64_t>(tails.back()); j >= 0; j = back[j]) {
    keepNew[j] = 1;
    keepOld[match[j]] = 1;
  }
  for (size_t j = head; j < newEnd; ++j) {
    if (!keepNew[j]) damage.add(draws_[j].bounds);
  }
  for (size_t i = head; i < oldEnd; ++i) {
    if (!keepOld[i]) damage.add(before.draws_[i].bounds);
  }
}

}  // namespace engine::render
