// Pair and tuple lookup tables: building them from a query part and counting a bank
// sequence against them.
//
// Contents, in order:
//   histograms           the HistValue record and the abstract table
//   Pair tables          Single_table per gap, Looking_Single_table per part
//   Tuple tables         near-match tuple lists, plain and merged over longer words
//   Free counting loops  the inner counting loops of both kinds
#include "ltable.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <vector>

// ---------------------------------------------------------------- histograms

namespace {

// Sizes the histogram as one counter per shift: segm_length-1 negative shifts, then one per bank
// letter, with a negative cur_length counting as 0. For example, segm_length 10 and cur_length 50
// give num_neg_shifts 9 and num_all_shifts 59.
HistValue *newHist(int segm_length, int cur_length, int window_width) {
  HistValue *h = allocObject<HistValue>();
  h->num_neg_shifts = segm_length - 1;
  h->num_all_shifts = h->num_neg_shifts + (cur_length > 0 ? cur_length : 0);
  h->window_width = window_width;
  h->hist = allocArray<int>(h->num_all_shifts, true);
  return h;
}

}  // namespace

Looking_table::Looking_table(const AA_groups *ag, int length, int win_width)
    : colors(ag), segm_length(length), w_width(win_width >= length ? length - 1 : win_width) {
  if (w_width < 0) w_width = 0;
}

// ---------------------------------------------------------------------------------------------
// Pair tables

void sort_pairs(int *pos, int len, const unsigned char *sq, int split) {
  if (len <= 1) return;
  // A stable sort leaves the one order by (key, input order) that the bubble passes give.
  std::stable_sort(pos, pos + len, [sq, split](int a, int b) {
    // The key is the letter at a in the high byte and the letter split places later in the low
    // byte, so pairs sort by first letter and then by second.
    unsigned ka = (unsigned)sq[a] << 8 | sq[a + split];
    unsigned kb = (unsigned)sq[b] << 8 | sq[b + split];
    return ka < kb;
  });
}

Single_table::Single_table(const AA_groups *ag, const unsigned char *sq, int _length, int split)
    : colors(ag), num_colors(ag->num_colors), length(_length < 0 ? 0 : _length) {
  const int nc = num_colors;
  const int stride = nc + 1;
  // The (nc+1)×(nc+1) cells are one block, and info_ptr rows point into it. Row and column nc
  // belong to codes of nc or more, which the grouping below never fills. info_ptr[0] is the
  // block's start, which the destructor frees and the free CountHist indexes flatly.
  pair_info *cells = allocArray<pair_info>((long long)stride * stride, true);
  info_ptr = allocArray<pair_info *>(stride, true);
  for (int c = 0; c < stride; c++) info_ptr[c] = cells + (long long)c * stride;

  position = allocArray<int>(length, true);
  for (int k = 0; k < length; k++) position[k] = k;
  // Only starts p with p+split < length have a partner. With length 10 and split 3, positions 0..6
  // are sorted and grouped. A split of 0 or at least length leaves n at 0 and no cell filled.
  const int n = split > 0 && split < length ? length - split : 0;
  sort_pairs(position, n, sq, split);

  // Each run of equal (first, second) codes in the sorted positions becomes one cell: its first
  // index in position and its length.
  for (int k = 0; k < n;) {
    const int p = position[k];
    const unsigned c1 = sq[p], c2 = sq[p + split];
    int e = k + 1;
    while (e < n && sq[position[e]] == c1 && sq[position[e] + split] == c2) e++;
    if ((int)c1 < nc && (int)c2 < nc) {
      info_ptr[c1][c2].num_entries = e - k;
      info_ptr[c1][c2].first_entry = k;
    }
    k = e;
  }
  // Stored positions are negated, so that bank position p plus a stored -q gives the shift p-q.
  // The counting loop offsets this by num_neg_shifts to keep the index at or above zero.
  for (int k = 0; k < length; k++) position[k] = -position[k];
}

Single_table::~Single_table() {
  delete[] info_ptr[0];
  delete[] info_ptr;
  delete[] position;
}

void Single_table::print(int num) const {
  printf("\n Single number %3d", num);
  for (int c1 = 0; c1 < num_colors; c1++)
    for (int c2 = 0; c2 < num_colors; c2++) {
      const pair_info &cell = info_ptr[c1][c2];
      if (!cell.num_entries) continue;
      printf("\n Colors: %d %d  %3d entries\n", c1, c2, cell.num_entries);
      // The positions printed are the stored, negated ones.
      for (int k = 0; k < cell.num_entries; k++) printf(" %3d", position[cell.first_entry + k]);
    }
}

Looking_Single_table::Looking_Single_table(const AA_groups *ag, const char *sq, int length,
                                           int win_width)
    : Looking_table(ag, length, win_width), table(nullptr) {
  std::vector<unsigned char> codes((size_t)(length > 0 ? length : 0));
  for (int i = 0; i < length; i++) codes[(size_t)i] = ag->ord((unsigned char)sq[i]);
  // Table g-1 holds pairs g letters apart, for g from 1 to w_width. A w_width of 0 builds no
  // table.
  table = allocArray<Single_table *>(w_width, true);
  for (int g = 1; g <= w_width; g++) {
    table[g - 1] = allocObject<Single_table>(ag, codes.data(), length, g);
  }
}

Looking_Single_table::~Looking_Single_table() {
  for (int g = 0; g < w_width; g++) delete table[g];
  delete[] table;
}

void Looking_Single_table::print() const {
  for (int g = 0; g < w_width; g++) table[g]->print(g);
}

// hist must have the layout of newHist for this part: segm_length-1 negative shifts first.
void Looking_Single_table::addCounts(const unsigned char *sq, int cur_length, int *hist) const {
  ::CountHist(w_width, cur_length, segm_length - 1, table, sq, hist);
}

bool Looking_Single_table::addCounts(const unsigned char *const *sq, int cur_length,
                                     int cur_width, int *hist) const {
  // Every row of the cur_width rows adds into the same hist, so the counts sum over the rows.
  for (int r = 0; r < cur_width; r++)
    ::CountHist(w_width, cur_length, segm_length - 1, table, sq[r], hist);
  return true;
}

HistValue *Looking_Single_table::CountHist(const unsigned char *sq, int cur_length) const {
  HistValue *h = newHist(segm_length, cur_length, w_width);
  addCounts(sq, cur_length, h->hist);
  return h;
}

HistValue *Looking_Single_table::CountHist(const unsigned char *const *sq, int cur_length,
                                           int cur_width) const {
  HistValue *h = newHist(segm_length, cur_length, w_width);
  addCounts(sq, cur_length, cur_width, h->hist);
  return h;
}

const int *Looking_Single_table::get_position(char a, char b, int split, int &num_entries) const {
  num_entries = 0;
  // split here is the table index, gap minus 1. An index out of range, or a letter whose code has
  // no row, gives null with num_entries 0.
  if (split < 0 || split >= w_width) return nullptr;
  const unsigned c1 = colors->ord((unsigned char)a), c2 = colors->ord((unsigned char)b);
  const Single_table *t = table[split];
  if ((int)c1 >= t->num_colors || (int)c2 >= t->num_colors) return nullptr;
  const pair_info &cell = t->info_ptr[c1][c2];
  num_entries = cell.num_entries;
  return t->position + cell.first_entry;
}

// ---------------------------------------------------------------------------------------------
// Tuple tables

int getKnm(int n, int m) {
  // The result is the number of words of n four-valued letters that agree with a fixed word in at
  // least m places: the first letter either agrees (1 way) or differs (3 ways). For example,
  // getKnm(2,1) = 4 + 3·1 = 7 = 16 − 9.
  if (n == m) return 1;
  if (m > n) return 0;  // no word agrees in more places than it has letters
  // n is clamped to 0..15 so that it indexes pow4.
  if (m <= 0) return pow4[n < 0 ? 0 : (n > 15 ? 15 : n)];
  return getKnm(n - 1, m - 1) + 3 * getKnm(n - 1, m);
}

int makeTuple(const unsigned char *sq, int N) {
  unsigned t = 0;
  // The low two bits of each code become base-4 digits, first letter most significant: codes 1,2,3
  // give (1·4+2)·4+3 = 27.
  for (int i = 0; i < N; i++) t = 4 * t + (sq[i] & 3u);
  return (int)t;
}

template <class T>
KnmSingle_table<T>::KnmSingle_table(const AA_groups *ag, int length, int _N, int _M, bool)
    : Looking_table(ag, length, _N), enter(nullptr), lt(nullptr), lt_size(0) {
  // Words beyond 15 letters would leave the 32-bit tuple; the parameters allow at most 8.
  N = _N + 1 < 1 ? 1 : (_N + 1 > 15 ? 15 : _N + 1);
  M = _M < 1 ? 1 : _M;
  if (M > N) M = N;
}

template <class T>
KnmSingle_table<T>::KnmSingle_table(const AA_groups *ag, const char *_sq, int length, int _N,
                                    int _M)
    : KnmSingle_table(ag, length, _N, _M, true) {
  const int numTuples = pow4[N];
  std::vector<unsigned char> code((size_t)(length > 0 ? length : 0));
  for (int i = 0; i < length; i++) code[(size_t)i] = ag->ord((unsigned char)_sq[i]) & 3;

  std::vector<KnmValue> masks;
  // c counts the k for which x shares no bits with maskTuple[k]. Masks with c below M are dropped,
  // and each kept mask carries c, stored later as weight c−1.
  for (int x = pow4[N - 1] - 1; x >= 0; x--) {
    int c = 0;
    for (int k = 0; k < N; k++)
      if (!(x & maskTuple[k])) c++;
    if (c >= M) masks.push_back({x, c});
  }

  // Two passes over the query words, counting and then filling, so that the lists are
  // packed at their exact size. Words are taken from the last start down, so the shifts of a
  // list increase.
  const int numWords = length >= N ? length - N + 1 : 0;
  std::vector<uint32_t> cursor((size_t)numTuples, 0);
  auto forEachWord = [&](auto &&visit) {
    if (!numWords) return;
    unsigned t = (unsigned)makeTuple(code.data() + (length - N), N);
    for (int i = length - N;; i--) {
      // The shift is length-1-i: the last word start gets N-1 and start 0 gets length-1.
      visit(t, length - 1 - i);
      if (i == 0) break;
      // The tuple rolls leftwards: code i-1 becomes the leading digit and the last letter's digit
      // is shifted out.
      t = code[(size_t)i - 1] * (unsigned)pow4[N - 1] + (t >> 2);
    }
  };
  forEachWord([&](unsigned t, int) {
    // The first pass only counts the entries that each target tuple will receive.
    for (const KnmValue &m : masks) cursor[t ^ (unsigned)m.tuple]++;
  });

  enter = allocArray<uint32_t>(numTuples, true);
  // The list of tuple t is lt[enter[t]]: a count, then count pairs (weight, shift), taking
  // 2·count+1 slots, so a count of 3 takes 7. Slot 0 is never written; tuples without entries keep
  // enter 0 and point at it.
  long long used = 1;
  for (int t = 0; t < numTuples; t++) {
    if (!cursor[(size_t)t]) continue;
    enter[t] = (uint32_t)used;
    used += 2LL * cursor[(size_t)t] + 1;
  }
  // The packed size must fit an int; a larger one goes to noRoom.
  if (used > INT_MAX) noRoom(used * (long long)sizeof(T));
  lt_size = (int)used;
  lt = allocArray<T>(lt_size, true);
  for (int t = 0; t < numTuples; t++) {
    if (!cursor[(size_t)t]) continue;
    lt[enter[t]] = (T)cursor[(size_t)t];
    // The cursor now points at the list's first pair, just after the count.
    cursor[(size_t)t] = enter[t] + 1;
  }
  // The second pass visits words in the same order, so each list's shifts come out increasing.
  forEachWord([&](unsigned t, int shift) {
    for (const KnmValue &m : masks) {
      uint32_t &at = cursor[t ^ (unsigned)m.tuple];
      lt[at++] = (T)(m.value - 1);
      lt[at++] = (T)shift;
    }
  });
}

template <class T>
KnmSingle_table<T>::~KnmSingle_table() {
  delete[] enter;
  delete[] lt;
}

template <class T>
void KnmSingle_table<T>::addCounts(const unsigned char *sq, int cur_length, int *hist) const {
  if (cur_length < N) return;
  const unsigned mask = (unsigned)pow4[N] - 1;
  // The first N-1 bank letters are primed. Each step adds one letter, and the mask keeps the last
  // N. For example, with query length 20, a query word at 5 and a bank word at 2 land at index
  // 2+(20-1-5) = 16, which is 19 + (2−5).
  unsigned t = (unsigned)makeTuple(sq, N - 1);
  for (int i = 0; i + N <= cur_length; i++) {
    t = ((t << 2) + (sq[i + N - 1] & 3u)) & mask;
    const T *l = lt + enter[t];
    const unsigned c = l[0];
    int *h = hist + i;
    for (unsigned k = 0; k < c; k++) h[l[2 * k + 2]] += l[2 * k + 1];
  }
}

template <class T>
HistValue *KnmSingle_table<T>::CountHist(const unsigned char *sq, int cur_length) const {
  // window_width is recorded here as N, not as w_width.
  HistValue *h = newHist(segm_length, cur_length, N);
  addCounts(sq, cur_length, h->hist);
  return h;
}

template <class T>
KnmSingle_table_Merge<T>::KnmSingle_table_Merge(const AA_groups *ag, const char *sq, int length,
                                                int _N, int _M, int _stringsAdd)
    : KnmSingle_table<T>(ag, length, _N, _M, true) {
  const int N = this->N;
  stringsAdd = _stringsAdd < 0 ? 0 : _stringsAdd;
  // L = N+stringsAdd is kept at 15 letters or fewer.
  if (N + stringsAdd > 15) stringsAdd = 15 - N;
  const KnmSingle_table<unsigned int> base(ag, sq, length, _N, _M);
  const int L = N + stringsAdd;
  const unsigned baseMask = (unsigned)pow4[N] - 1;
  const int numTuples = pow4[L];

  std::vector<T> out(1, 0);
  std::vector<int> acc((size_t)(length + stringsAdd > 0 ? length + stringsAdd : 1), 0);
  std::vector<int> stamp(acc.size(), -1);
  std::vector<int> touched;
  this->enter = allocArray<uint32_t>(numTuples, true);
  for (int t = 0; t < numTuples; t++) {
    touched.clear();
    for (int j = 0; j <= stringsAdd; j++) {
      // Word j of the L-letter tuple starts j letters in: with N 2 and stringsAdd 1, tuple abc
      // gives ab for j 0 and bc for j 1. Adding j to the shift lets addCounts index from the
      // tuple's start.
      const unsigned tj = ((unsigned)t >> (2 * (stringsAdd - j))) & baseMask;
      const unsigned *l = base.lt + base.enter[tj];
      for (unsigned k = 0; k < l[0]; k++) {
        const int s = (int)l[2 * k + 2] + j;
        // stamp records which tuple last reset acc[s], so acc needs no clearing between tuples.
        // Shifts reach length-1+stringsAdd, within acc's size.
        if (stamp[(size_t)s] != t) {
          stamp[(size_t)s] = t;
          acc[(size_t)s] = 0;
          touched.push_back(s);
        }
        acc[(size_t)s] += (int)l[2 * k + 1];
      }
    }
    std::sort(touched.begin(), touched.end());
    int count = 0;
    // Shifts whose weights sum to 0 are dropped, and a tuple left with none keeps enter 0. That
    // points at out[0], the 0 pushed first, so it reads as an empty list.
    for (int s : touched)
      if (acc[(size_t)s]) count++;
    if (!count) continue;
    this->enter[t] = (uint32_t)out.size();
    out.push_back((T)count);
    for (int s : touched)
      if (acc[(size_t)s]) {
        out.push_back((T)acc[(size_t)s]);
        out.push_back((T)s);
      }
  }
  // As in the plain table, the packed size must fit an int.
  if (out.size() > (size_t)INT_MAX) noRoom((long long)(out.size() * sizeof(T)));
  this->lt_size = (int)out.size();
  this->lt = allocArray<T>(this->lt_size, true);
  std::copy(out.begin(), out.end(), this->lt);
}

template <class T>
void KnmSingle_table_Merge<T>::addCounts(const unsigned char *sq, int cur_length,
                                         int *hist) const {
  const int L = this->N + stringsAdd;
  // Each step reads one L-letter tuple covering word starts i..i+stringsAdd, so the start moves by
  // stringsAdd+1. For example, N 4 and stringsAdd 2 give tuples of 6 letters every 3 letters.
  for (int i = 0; i + L <= cur_length; i += stringsAdd + 1) {
    const T *l = this->lt + this->enter[makeTuple(sq + i, L)];
    const unsigned c = l[0];
    int *h = hist + i;
    for (unsigned k = 0; k < c; k++) h[l[2 * k + 2]] += l[2 * k + 1];
  }
}

template <class T>
HistValue *KnmSingle_table_Merge<T>::CountHist(const unsigned char *sq, int cur_length) const {
  HistValue *h = newHist(this->segm_length, cur_length, this->N);
  addCounts(sq, cur_length, h->hist);
  return h;
}

// Explicit instantiations let other files use these definitions for the three element types.
template class KnmSingle_table<unsigned char>;
template class KnmSingle_table<unsigned short>;
template class KnmSingle_table<unsigned int>;
template class KnmSingle_table_Merge<unsigned char>;
template class KnmSingle_table_Merge<unsigned short>;
template class KnmSingle_table_Merge<unsigned int>;

// ---------------------------------------------------------------------------------------------
// Free counting loops

void CountHist(int window_width, int cur_length, int num_neg_shifts,
               Single_table *const *table, const unsigned char *sq, int *hist) {
  // Stored query positions are negated, so h0 + p + q-entry is num_neg_shifts + p − q, which is
  // never below zero.
  int *h0 = hist + num_neg_shifts;
  for (int g = 1; g <= window_width; g++) {
    const Single_table *st = table[g - 1];
    const unsigned nc = (unsigned)st->num_colors;
    const unsigned stride = nc + 1;
    const pair_info *cells = st->info_ptr[0];
    const int *pos = st->position;
    // p+g must stay inside the bank sequence.
    for (int p = 0; p < cur_length - g; p++) {
      // Codes above nc are clamped to the extra row or column, whose cells the constructor never
      // fills.
      const unsigned c1 = std::min((unsigned)sq[p], nc), c2 = std::min((unsigned)sq[p + g], nc);
      const pair_info &cell = cells[c1 * stride + c2];
      const int *q = pos + cell.first_entry;
      int *h = h0 + p;
      for (int k = 0; k < cell.num_entries; k++) h[q[k]]++;
    }
  }
}

void CountHist(unsigned int *const *enter, int N, const unsigned char *sq, int cur_length,
               int *hist) {
  // Only N from 1 to 15 fits pow4 and a 32-bit tuple; shorter sequences add nothing.
  if (N < 1 || N > 15 || cur_length < N) return;
  const unsigned mask = (unsigned)pow4[N] - 1;
  unsigned t = (unsigned)makeTuple(sq, N - 1);
  for (int i = 0; i + N <= cur_length; i++) {
    t = ((t << 2) + (sq[i + N - 1] & 3u)) & mask;
    const unsigned *l = enter[t];
    if (!l) continue;
    // enter[t] is null for no list. Otherwise it points to (weight, shift) pairs ended by a zero
    // weight, and hist is indexed by i plus the stored shift with no further offset.
    for (; l[0]; l += 2) hist[i + (int)l[1]] += (int)l[0];
  }
}
