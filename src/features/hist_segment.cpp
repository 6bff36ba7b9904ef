// Histogram segmentation: the fine grid of counts turned into a few power steps, by least
// bending over every boundary vector (incrEq) or by two monotone step fits (monot).
// Sections, in order:
//   1. Least bending (the step to the next boundary vector, the tables that bound the
//      search, makeFreq, makeDer, nextBou, incrEq)
//   2. Monotone steps (monot, findMaxPxx, findMaxP_xx, makeProb)
// Bin counts and minNum are truncated toward zero in double by truncToInt; the bending
// terms are added one after another in the order written.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "errormsg.h"
#include "hist_xx.h"
#include "inv_sqrt.h"

namespace {

const char *orNull(const char *s) { return s ? s : "(null)"; }


// The count of one bin as the segment sums take it: truncated, saturated.
int64_t binCount(double v) { return truncToInt(v); }

}  // namespace

// ======================================================================================
// 1. Least bending
// ======================================================================================

namespace {

// Ratio of a segment: 0 when its "has X" sum is 0.
double ratio(int64_t has, int64_t lacks) { return has == 0 ? 0.0 : (double)has / (has + lacks); }

// The bending terms of segment s, the qXbX term added before the q_XbX term.
void addBend(double &der, int s, int numSegm, const double *Pxx, const double *P_xx,
             double freq) {
  const double lo = s == 0 ? freq * freq : Pxx[s - 1];
  const double hi = s == numSegm - 1 ? 1.0 : Pxx[s + 1];
  const double _lo = s == 0 ? (1 - freq) * (1 - freq) : P_xx[s - 1];
  const double _hi = s == numSegm - 1 ? 0.0 : P_xx[s + 1];
  der += std::fabs((Pxx[s] - lo) - (hi - Pxx[s]));
  der += std::fabs((P_xx[s] - _lo) - (_hi - P_xx[s]));
}

// Moves curBou past every vector that shares curBou[1..j]: the last boundary i <= j that can
// still move right moves by one bin and the later ones go back to the least spacing. Returns
// the first segment whose bins changed, or -1 when no vector follows (curBou unchanged).
// With j = numSegm - 1 this is the next vector of the enumeration: the one step of nextBou
// and of the search.
int stepPast(int j, int numSegm, int minNum, int numPow, int *curBou) {
  for (int i = j; i >= 1; i--) {
    if (curBou[i] >= numPow - (numSegm - i) * minNum) continue;
    curBou[i]++;
    for (int k = i + 1; k < numSegm; k++) curBou[k] = curBou[k - 1] + minNum;
    return i - 1;
  }
  return -1;
}

// The next double above or below x, for 0 <= x < infinity: their bit patterns order as
// the values do.
inline double stepUp(double x) {
  uint64_t u;
  std::memcpy(&u, &x, sizeof u);
  u++;
  std::memcpy(&x, &u, sizeof x);
  return x;
}
inline double stepDown(double x) {
  uint64_t u;
  std::memcpy(&u, &x, sizeof u);
  if (u) u--;
  std::memcpy(&x, &u, sizeof x);
  return x;
}

// lastBelow by halves over the bit patterns of 0..T, when the guess is far off.
double lastBelowByHalves(double t, double T) {
  uint64_t lo = 0, hi, mid;
  std::memcpy(&hi, &T, sizeof hi);
  double x;
  while (lo < hi) {
    mid = lo + (hi - lo + 1) / 2;
    std::memcpy(&x, &mid, sizeof x);
    if (x + t <= T)
      lo = mid;
    else
      hi = mid - 1;
  }
  std::memcpy(&x, &lo, sizeof x);
  return x;
}

// The largest x >= 0 with x + t (rounded) <= T, or -HUGE_VAL when there is none: rounding
// is monotone, so every smaller x passes too. t is a bending term, never negative, and T
// is finite or -HUGE_VAL.
inline double lastBelow(double t, double T) {
  if (!(t <= T)) return -HUGE_VAL;  // x = 0 fails, or t is NaN
  // x + t may reach halfway to the next double above T: start there, as a rule within an
  // ulp or two of the answer.
  double x = (T - t) + (stepUp(T) - T) / 2;
  if (x > T) x = T;
  for (int i = 0; i < 3; i++) {
    if (x + t <= T) {
      const double up = stepUp(x);
      if (!(up + t <= T)) return x;
      x = up;
    } else {
      x = stepDown(x);
    }
  }
  return lastBelowByHalves(t, T);
}

// The largest prefix from which adding tP, then tQ, stays at or below T; -HUGE_VAL for none.
inline double reachBack(double tP, double tQ, double T) {
  return lastBelow(tP, lastBelow(tQ, T));
}

// Whether a prefix above best (a prefix, or -HUGE_VAL) can add tP, then tQ, and stay at or
// below T. Prefixes are sums of absolute values: the least is 0. Two additions, where
// reachBack searches; so a maximum of reachBack calls few of them.
inline bool beats(double best, double tP, double tQ, double T) {
  double x = best == -HUGE_VAL ? 0.0 : stepUp(best);
  x += tP;
  x += tQ;
  return x <= T;
}

// Doubles the tables may hold: 512 MB.
constexpr double kTableBudget = 67108864.0;
// The tables are built when the vectors outnumber the steps of their work.
constexpr double kTablesPayOff = 1.0;
// Without the tables, more vectors than this take seconds or more: the run says so.
constexpr double kSayVectors = 1e8;

// The least bending of all vectors, found before the search, and for every state of the
// search the largest prefix from which it can still be reached, so that the search goes
// straight to the first vector that has it and skips every other branch.
// A state of segment s is its boundaries s-1, s and s+1: the terms of segments
// s..numSegm-1 depend on nothing before it. The sums are taken as incrEq takes them, in the
// vectors' own order; rounding is monotone, so a larger prefix never gives a smaller sum
// after the same terms. Hence forward() keeps the least prefix of each state and least(),
// and backward() the largest prefix from which least() is reached. Boundary k is held as
// its offset u = b[k] - k*minNum, 0..w-1, which never falls from k to k + 1.
// A bin whose four counts are 0 once truncated changes no sum: the positions between two
// counted bins form a class, and a segment's ratios depend on the classes of its ends only.
// So a state keeps the classes of boundaries s-1 and s and the offset of s+1, which bounds
// the later ones; of the offsets of one class that boundary s+2 may take, the first reaches
// every vector the later ones reach, at the same bending; and past the offsets of the class
// of boundary s, a state's least prefix depends on the class of boundary s+1 only. The work
// goes with the counted bins: about X*K^4/24 steps for K classes in a boundary's range.
class Reach {
 public:
  // run holds the four running totals of the truncated counts, numPow + 1 each. Built
  // only when the tables fit kTableBudget and cost less than trying the vectors; empty()
  // otherwise. vectors() is their number either way.
  Reach(int numSegm, int minNum, int numPow, const int64_t *run, double freq);
  bool empty() const { return !table_; }
  double vectors() const { return vectors_; }
  // The least bending of all vectors as incrEq sums it; HUGE_VAL when every sum is NaN.
  double least() const { return least_; }
  // The largest prefix (terms of segments 0..s-1) with boundaries s-1, s and s+1 at
  // positions a, b and c from which least() can be reached; -HUGE_VAL when from none. For
  // an offset of c past the first of its class beyond boundary s's class, the value at that
  // first one: the search only asks there once the first one failed, with the same prefix.
  double at(int s, int a, int b, int c) const;

 private:
  static constexpr int64_t kNone = INT64_MIN;  // no row: no offsets of the two classes fit
  // The offsets of boundary k (0 and numSegm are fixed) and its class at offset u.
  int uLo(int k) const { return k == N_ ? w_ - 1 : 0; }
  int uHi(int k) const { return k == 0 ? 0 : w_ - 1; }
  int cls(int k, int u) const { return cls_[k * m_ + u]; }
  // The first and last offsets of class X for boundary k.
  int lo(int k, int X) const { return std::max(first_[X] - k * m_, uLo(k)); }
  int hi(int k, int X) const { return std::min(first_[X + 1] - 1 - k * m_, uHi(k)); }
  // Ratios of the bins between positions of classes i and j.
  double P(int i, int j) const {
    return ratio(r_[0][first_[j]] - r_[0][first_[i]], r_[1][first_[j]] - r_[1][first_[i]]);
  }
  double Q(int i, int j) const {
    return ratio(r_[2][first_[j]] - r_[2][first_[i]], r_[3][first_[j]] - r_[3][first_[i]]);
  }
  // Layer s holds the states of segment s, 0..numSegm-2, in rows: a row per class A of
  // boundary s-1 (one for s = 0, where the fixed end stands before the grid) and B of
  // boundary s that fit. A row holds an entry per offset c of boundary s+1 from
  // rowStart(s, A, B) to the last offset of B, then one per class of boundary s+1 past it.
  struct Layer {
    int a0, na, b0, nb;
    size_t rows;  // where its rows' bases lie in base_
  };
  int rowStart(int s, int A, int B) const { return s ? std::max(lo(s - 1, A), lo(s, B)) : 0; }
  bool fits(int s, int A, int B) const { return !s || lo(s - 1, A) <= hi(s, B); }
  // The classes of boundary s + 1 past offset u (none past the last).
  int classesPast(int s, int u) const {
    return u + 1 < w_ ? cls(s + 1, w_ - 1) - cls(s + 1, u + 1) + 1 : 0;
  }
  // Entry c of row (A, B) is table_[base(s, A, B) + c] up to the last offset of B; class C
  // past it is at base + hi(s, B) + 1 + C - cls(s + 1, hi(s, B) + 1).
  int64_t base(int s, int A, int B) const {
    const Layer &L = layer_[s];
    return base_[L.rows + (size_t)(A - L.a0) * L.nb + (B - L.b0)];
  }
  bool layOut();
  void forward();
  void backward();
  void prepare(int s, bool begun);
  void forwardLayer(int s);
  void backwardLayer(int s);
  template <class Fn>
  void lastTerms(Fn fn);

  int N_, m_, n_, w_;
  const int64_t *r_[4];
  double ends_[2];
  double vectors_ = 1;
  double least_ = HUGE_VAL;
  std::vector<int> cls_, first_;
  std::vector<Layer> layer_;
  std::vector<int64_t> base_;
  std::unique_ptr<double[]> table_;
  // Scratch of one layer (prepare) and of the rows of one class B: by class C of boundary
  // s + 1 and class D past it (y, z, v; or the ways on, largest first), and by offset
  // (yW, zW, vW): the steps of the ratios from segment s to s + 1, and the values of layer
  // s + 1 there.
  struct Way {
    double v, y, z;
  };
  std::vector<int> cHi_, d0_, nD_;
  std::vector<size_t> o_;
  std::vector<char> begins_;
  std::vector<double> PC_, QC_, PW_, QW_, P0_, Q0_, P0W_, Q0W_, y_, z_, v_, yW_, zW_, vW_;
  std::vector<Way> way_;
};

Reach::Reach(int numSegm, int minNum, int numPow, const int64_t *run, double freq)
    : N_(numSegm), m_(minNum), n_(numPow), w_(numPow - numSegm * minNum + 1) {
  for (int k = 1; k < numSegm; k++) vectors_ = vectors_ * (w_ - 1 + k) / k;
  if (numSegm < 3) return;
  for (int i = 0; i < 4; i++) r_[i] = run + (size_t)i * (numPow + 1);
  ends_[0] = freq * freq, ends_[1] = (1 - freq) * (1 - freq);
  // The class of each position: the counted bins before it.
  cls_.resize((size_t)numPow + 1);
  first_.push_back(0);
  for (int p = 0; p < numPow; p++) {
    const bool counted = r_[0][p + 1] != r_[0][p] || r_[1][p + 1] != r_[1][p] ||
                         r_[2][p + 1] != r_[2][p] || r_[3][p + 1] != r_[3][p];
    cls_[p + 1] = cls_[p] + counted;
    if (counted) first_.push_back(p + 1);
  }
  first_.push_back(numPow + 1);
  if (!layOut()) return;
  forward();
  // Past minDer's start no vector is searched, and the largest prefixes are not needed.
  if (least_ < 1000000.0) backward();
}

// Sizes the layers and their rows; allocates the tables when they fit and pay.
bool Reach::layOut() {
  layer_.resize(N_ - 1);
  std::vector<double> classes(N_ + 1);
  double most = 1, rows = 0, work = 0;
  for (int k = 0; k <= N_; k++) {
    classes[k] = cls(k, uHi(k)) - cls(k, uLo(k)) + 1;
    most = std::max(most, classes[k]);
  }
  for (int s = 0; s + 1 < N_; s++) {
    Layer &L = layer_[s];
    L.a0 = s ? cls(s - 1, 0) : 0;
    L.na = s ? (int)classes[s - 1] : 1;
    L.b0 = cls(s, 0);
    L.nb = (int)classes[s];
    L.rows = (size_t)rows;
    rows += (double)L.na * L.nb;
    // Rising quadruples of classes: each row of segment s + 1 takes every fitting row of s.
    if (s + 2 < N_)
      work += (double)L.na * L.nb * classes[s + 1] * classes[s + 2] / (s > 1 ? 24 : s ? 6 : 2);
  }
  // The rows' bases and the scratch (by pairs of classes, and by offset) count too, in
  // memory and in work.
  const double more = rows + 8 * most * most + 11.0 * w_;
  if (more > kTableBudget || vectors_ < kTablesPayOff * (work + more)) return false;
  double entries = 0;
  for (int s = 0; s + 1 < N_; s++) {
    const Layer &L = layer_[s];
    for (int A = L.a0; A < L.a0 + L.na; A++)
      for (int B = L.b0; B < L.b0 + L.nb; B++)
        if (fits(s, A, B))
          entries += hi(s, B) - rowStart(s, A, B) + 1 + classesPast(s, hi(s, B));
  }
  if (more + entries > kTableBudget || vectors_ < kTablesPayOff * (work + more + entries))
    return false;
  base_.resize((size_t)rows);
  int64_t at = 0;
  for (int s = 0; s + 1 < N_; s++) {
    const Layer &L = layer_[s];
    for (int A = L.a0; A < L.a0 + L.na; A++)
      for (int B = L.b0; B < L.b0 + L.nb; B++) {
        int64_t &b = base_[L.rows + (size_t)(A - L.a0) * L.nb + (B - L.b0)];
        b = kNone;
        if (!fits(s, A, B)) continue;
        b = at - rowStart(s, A, B);
        at += hi(s, B) - rowStart(s, A, B) + 1 + classesPast(s, hi(s, B));
      }
  }
  table_.reset(allocArray<double>(at));
  const size_t k = (size_t)most;
  for (auto *v : {&cHi_, &d0_, &nD_}) v->resize(k);
  o_.resize(k);
  for (auto *v : {&P0_, &Q0_}) v->resize(k);
  for (auto *v : {&PC_, &QC_, &y_, &z_, &v_}) v->resize(k * k);
  way_.resize(k * k);
  for (auto *v : {&PW_, &QW_, &P0W_, &Q0W_, &yW_, &zW_, &vW_}) v->resize(w_);
  begins_.resize(w_);
  return true;
}

// The least prefix of every state, layer by layer, and least_ from the last.
void Reach::forward() {
  // Layer 0: nothing added yet; its one row holds an entry per offset.
  std::fill(&table_[base(0, 0, 0)], &table_[base(0, 0, 0)] + w_, 0.0);
  for (int s = 0; s + 2 < N_; s++) forwardLayer(s);
  lastTerms([this](double &entry, const double *t) {
    double x = entry;
    for (int i = 0; i < 4; i++) x += t[i];
    least_ = x < least_ ? x : least_;
  });
}

// Calls fn(entry, t) for each entry of layer numSegm - 2, with the terms t of the last two
// segments there in the order they are added (boundary numSegm is fixed).
template <class Fn>
void Reach::lastTerms(Fn fn) {
  const int s = N_ - 2, Dn = cls_[n_];
  const Layer &L = layer_[s];
  for (int A = L.a0; A < L.a0 + L.na; A++)
    for (int B = L.b0; B < L.b0 + L.nb; B++) {
      const int64_t in = base(s, A, B);
      if (in == kNone) continue;
      const double Pm = P(A, B), Qm = Q(A, B);
      const int bHi = hi(s, B), Cx = cls(s + 1, std::min(bHi + 1, w_ - 1));
      for (int c = rowStart(s, A, B); c < w_;) {
        const int C = cls(s + 1, c), cHi = hi(s + 1, C);
        const double P0 = P(B, C), Q0 = Q(B, C), Pp = P(C, Dn), Qp = Q(C, Dn);
        const double t[4] = {std::fabs((P0 - Pm) - (Pp - P0)), std::fabs((Q0 - Qm) - (Qp - Q0)),
                             std::fabs((Pp - P0) - (1.0 - Pp)), std::fabs((Qp - Q0) - (0.0 - Qp))};
        for (; c <= std::min(cHi, bHi); c++) fn(table_[in + c], t);
        if (cHi > bHi) fn(table_[in + bHi + 1 + C - Cx], t);
        c = cHi + 1;
      }
    }
}

// The ways on from the rows of segment s + 1: for each class C of boundary s + 1, its last
// offset and the classes of boundary s + 2 past it, with the ratios of the segments between
// C and them; then, by offset d, those between d's classes for boundaries s + 1 and s + 2.
// `begun` takes only the classes that begin past C (their first offsets), else every class
// that holds an offset past C: the entries of a row of layer s + 1 past its per-offset part.
void Reach::prepare(int s, bool begun) {
  const Layer &M = layer_[s + 1];
  const int k1 = s + 1, k2 = s + 2, last = cls(k2, w_ - 1);
  size_t o = 0;
  for (int j = 0; j < M.nb; j++) {
    const int C = M.b0 + j, cHi = hi(k1, C);
    int D = cls(k2, std::min(cHi + 1, w_ - 1));
    if (begun && lo(k2, D) <= cHi) D++;
    const int nD = cHi + 1 < w_ ? std::max(last - D + 1, 0) : 0;
    cHi_[j] = cHi, d0_[j] = D, nD_[j] = nD, o_[j] = o;
    for (int i = 0; i < nD; i++, o++) PC_[o] = P(C, D + i), QC_[o] = Q(C, D + i);
  }
  for (int d = 0; d < w_; d++) {
    const int C = cls(k1, d), D = cls(k2, d);
    PW_[d] = P(C, D), QW_[d] = Q(C, D);
    begins_[d] = lo(k2, D) == d;
  }
}

// Layer s + 1 from layer s: entry d of row (B, C) is the least, over the rows (A, B), of
// the least prefix at the largest offset of class C up to d plus the terms of segment s.
// Past class C that is the prefix at its last offset, and the terms depend on d's class
// only: one value per class. Row by row of layer s, so that each is read through once.
void Reach::forwardLayer(int s) {
  prepare(s, false);
  const Layer &L = layer_[s], &M = layer_[s + 1];
  const int k1 = s + 1;
  double *y = y_.data(), *z = z_.data(), *v = v_.data();
  double *yW = yW_.data(), *zW = zW_.data(), *vW = vW_.data();
  double *P0W = P0W_.data(), *Q0W = Q0W_.data();
  for (int B = M.a0; B < M.a0 + M.na; B++) {
    const int bLo = lo(s, B), bHi = hi(s, B), first = cls(k1, bLo) - M.b0;
    const int jx = cls(k1, std::min(bHi + 1, w_ - 1)) - M.b0;  // the first class past bHi
    for (int j = first; j < M.nb; j++) {
      P0_[j] = P(B, M.b0 + j), Q0_[j] = Q(B, M.b0 + j);
      for (size_t o = o_[j]; o < o_[j] + nD_[j]; o++)
        y[o] = PC_[o] - P0_[j], z[o] = QC_[o] - Q0_[j], v[o] = HUGE_VAL;
    }
    for (int d = bLo; d < w_; d++) {
      const int j = cls(k1, d) - M.b0;
      P0W[d] = P0_[j], Q0W[d] = Q0_[j];
      yW[d] = PW_[d] - P0_[j], zW[d] = QW_[d] - Q0_[j], vW[d] = HUGE_VAL;
    }
    // Entry of row f at the last offset of class j.
    auto last = [&](const double *f, int j) {
      return cHi_[j] <= bHi ? f[cHi_[j]] : f[bHi + 1 + j - jx];
    };
    for (int A = L.a0; A < L.a0 + L.na; A++) {
      const int64_t in = base(s, A, B);
      if (in == kNone) continue;
      const double Pm = s ? P(A, B) : ends_[0], Qm = s ? Q(A, B) : ends_[1];
      const double *f = &table_[in];
      const int start = rowStart(s, A, B);
      for (int j = cls(k1, start) - M.b0; j < M.nb; j++) {
        const double dP = P0_[j] - Pm, dQ = Q0_[j] - Qm, x = last(f, j);
        const double *yj = y + o_[j], *zj = z + o_[j];
        double *vj = v + o_[j];
        for (int i = 0; i < nD_[j]; i++) {
          double der = x;
          der += std::fabs(dP - yj[i]);
          der += std::fabs(dQ - zj[i]);
          vj[i] = der < vj[i] ? der : vj[i];
        }
      }
      for (int d = start; d < w_; d++) {
        double der = d <= bHi ? f[d] : f[bHi + 1 + cls(k1, d) - M.b0 - jx];
        der += std::fabs((P0W[d] - Pm) - yW[d]);
        der += std::fabs((Q0W[d] - Qm) - zW[d]);
        vW[d] = der < vW[d] ? der : vW[d];
      }
    }
    for (int j = first; j < M.nb; j++) {
      double *o = &table_[base(s + 1, B, M.b0 + j)];
      const int cHi = cHi_[j];
      for (int d = rowStart(s + 1, B, M.b0 + j); d <= cHi; d++) o[d] = vW[d];
      std::copy(v + o_[j], v + o_[j] + nD_[j], o + cHi + 1);
    }
  }
}

// The largest prefixes, from the last layer back; each replaces the least prefix of its
// state, which is read first: a state whose least prefix passes least_ reaches it from none.
void Reach::backward() {
  // Layer numSegm - 2: the rest is the terms of the last two segments.
  lastTerms([this](double &entry, const double *t) {
    entry = reachBack(t[0], t[1], reachBack(t[2], t[3], least_));
  });
  for (int s = N_ - 3; s >= 0; s--) backwardLayer(s);
}

// Layer s from layer s + 1: the state (A, B, c) reaches on through every offset d >= c of
// boundary s + 2, and of each class of d through its first offset: d = c, and the offsets
// past c where a class begins. Down the offsets of class C the latter only grow in number.
void Reach::backwardLayer(int s) {
  prepare(s, true);
  const Layer &L = layer_[s], &M = layer_[s + 1];
  const int k1 = s + 1, k2 = s + 2;
  double *yW = yW_.data(), *zW = zW_.data(), *vW = vW_.data();
  for (int B = M.a0; B < M.a0 + M.na; B++) {
    const int bLo = lo(s, B), bHi = hi(s, B), first = cls(k1, bLo) - M.b0;
    const int jx = cls(k1, std::min(bHi + 1, w_ - 1)) - M.b0;
    for (int j = first; j < M.nb; j++) {
      const int C = M.b0 + j, cHi = cHi_[j];
      P0_[j] = P(B, C), Q0_[j] = Q(B, C);
      const double *r = &table_[base(s + 1, B, C)];
      Way *way = way_.data() + o_[j];
      // The classes that begin past cHi have the first entries past it.
      const int skip = d0_[j] - cls(k2, std::min(cHi + 1, w_ - 1));
      for (int i = 0; i < nD_[j]; i++) {
        const size_t o = o_[j] + i;
        way[i] = {r[cHi + 1 + skip + i], PC_[o] - P0_[j], QC_[o] - Q0_[j]};
      }
      // Largest first: a way on gives at most what it reaches.
      std::sort(way, way + nD_[j], [](const Way &a, const Way &b) { return a.v > b.v; });
      for (int d = rowStart(s + 1, B, C); d <= cHi; d++)
        yW[d] = PW_[d] - P0_[j], zW[d] = QW_[d] - Q0_[j], vW[d] = r[d];
    }
    for (int A = L.a0; A < L.a0 + L.na; A++) {
      const int64_t in = base(s, A, B);
      if (in == kNone) continue;
      const double Pm = s ? P(A, B) : ends_[0], Qm = s ? Q(A, B) : ends_[1];
      double *f = &table_[in];
      const int start = rowStart(s, A, B);
      for (int j = cls(k1, start) - M.b0; j < M.nb; j++) {
        const int cHi = cHi_[j], c0 = std::max(start, lo(k1, M.b0 + j));
        // Entries of the states c0..cHi: one per offset up to bHi, one for the rest.
        double *one = cHi > bHi ? &f[bHi + 1 + j - jx] : nullptr;
        const int cTo = std::min(cHi, bHi);
        // The least prefix of these states is the one at cHi.
        if ((one ? *one : f[cHi]) > least_) {
          for (int c = c0; c <= cTo; c++) f[c] = -HUGE_VAL;
          if (one) *one = -HUGE_VAL;
          continue;
        }
        const double dP = P0_[j] - Pm, dQ = Q0_[j] - Qm;
        const Way *way = way_.data() + o_[j];
        double best = -HUGE_VAL;
        for (int i = 0; i < nD_[j] && way[i].v > best; i++) {
          const double tP = std::fabs(dP - way[i].y), tQ = std::fabs(dQ - way[i].z);
          if (beats(best, tP, tQ, way[i].v)) best = reachBack(tP, tQ, way[i].v);
        }
        // One entry stands for the offsets past bHi: the first of them.
        const int cOne = std::max(c0, bHi + 1);
        for (int c = cHi; c >= c0; c--) {
          if (c < cHi && begins_[c + 1]) {
            const double tP = std::fabs(dP - yW[c + 1]), tQ = std::fabs(dQ - zW[c + 1]);
            if (beats(best, tP, tQ, vW[c + 1])) best = reachBack(tP, tQ, vW[c + 1]);
          }
          if (c > cTo && c != cOne) continue;
          const double tP = std::fabs(dP - yW[c]), tQ = std::fabs(dQ - zW[c]);
          (c > cTo ? *one : f[c]) = beats(best, tP, tQ, vW[c]) ? reachBack(tP, tQ, vW[c]) : best;
        }
      }
    }
  }
}

double Reach::at(int s, int a, int b, int c) const {
  if (s == N_ - 1) {
    // The terms of the last segment.
    const int A = cls_[a], B = cls_[b], Dn = cls_[n_];
    const double P0 = P(A, B), Q0 = Q(A, B), Pp = P(B, Dn), Qp = Q(B, Dn);
    return reachBack(std::fabs((Pp - P0) - (1.0 - Pp)), std::fabs((Qp - Q0) - (0.0 - Qp)),
                     least_);
  }
  const int B = cls_[b], bHi = hi(s, B), u = c - (s + 1) * m_;
  const int64_t in = base(s, s ? cls_[a] : 0, B);
  return table_[u <= bHi ? in + u : in + bHi + 1 + cls(s + 1, u) - cls(s + 1, bHi + 1)];
}

}  // namespace

void HistXX::makeFreq(int from, int to, const int *curBou, int64_t *QXBX, int64_t *QXB_X,
                      int64_t *Q_XBX, int64_t *Q_XB_X) const {
  for (int s = from; s < to; s++) {
    QXBX[s] = QXB_X[s] = Q_XBX[s] = Q_XB_X[s] = 0;
    for (int b = curBou[s]; b < curBou[s + 1]; b++) {
      QXBX[s] += binCount(qXbX[b]);
      QXB_X[s] += binCount(qXb_X[b]);
      Q_XBX[s] += binCount(q_XbX[b]);
      Q_XB_X[s] += binCount(q_Xb_X[b]);
    }
  }
}

double HistXX::makeDer(int numSeg, const int64_t *QXBX, const int64_t *QXB_X,
                       const int64_t *Q_XBX, const int64_t *Q_XB_X, double _freq) const {
  std::vector<double> Pxx(numSeg > 0 ? numSeg : 0), P_xx(Pxx.size());
  for (int s = 0; s < numSeg; s++) {
    Pxx[s] = ratio(QXBX[s], QXB_X[s]);
    P_xx[s] = ratio(Q_XBX[s], Q_XB_X[s]);
  }
  double der = 0;
  for (int s = 0; s < numSeg; s++) addBend(der, s, numSeg, Pxx.data(), P_xx.data(), _freq);
  return der;
}

int HistXX::nextBou(int numSegm, int minNum, int *curBou, int64_t *QXBX, int64_t *QXB_X,
                    int64_t *Q_XBX, int64_t *Q_XB_X) const {
  const int b = curBou[numSegm - 1];
  const int changed = stepPast(numSegm - 1, numSegm, minNum, numPow, curBou);
  if (changed < 0) return 0;
  if (changed < numSegm - 2) {
    makeFreq(changed, numSegm, curBou, QXBX, QXB_X, Q_XBX, Q_XB_X);
    return 2;
  }
  // Only the last inner boundary moved: bin b passes from the last segment to the one before.
  const int i = numSegm - 1;
  const int64_t c1 = binCount(qXbX[b]), c2 = binCount(qXb_X[b]);
  const int64_t c3 = binCount(q_XbX[b]), c4 = binCount(q_Xb_X[b]);
  QXBX[i] -= c1, QXB_X[i] -= c2, Q_XBX[i] -= c3, Q_XB_X[i] -= c4;
  QXBX[i - 1] += c1, QXB_X[i - 1] += c2, Q_XBX[i - 1] += c3, Q_XB_X[i - 1] += c4;
  return 1;
}

void HistXX::incrEq(int numSegm, double coe, double _freq) {
  freq = _freq;
  if (numSegm < 3) numSegm = 3;
  if (numSegm > numPow / 2) numSegm = numPow / 2;
  if (numSegm <= 0) {
    numPow = 0;
    return;
  }
  int minNum = truncToInt(coe * numPow / numSegm);
  if (minNum < 1) minNum = 1;
  // A share above 1 would put the start vector past the grid.
  if (minNum > numPow / numSegm) minNum = numPow / numSegm;

  std::vector<int> curBou(numSegm + 1), minBou(numSegm + 1);
  for (int s = 0; s < numSegm; s++) curBou[s] = minBou[s] = s * minNum;
  curBou[numSegm] = minBou[numSegm] = numPow;

  // Running totals of the truncated counts: a segment's sums are differences of two,
  // exact in 64 bits and so equal to the sums bin by bin.
  std::unique_ptr<int64_t[]> run(allocArray<int64_t>(4 * ((long long)numPow + 1), true));
  int64_t *r1 = run.get(), *r2 = r1 + numPow + 1, *r3 = r2 + numPow + 1, *r4 = r3 + numPow + 1;
  for (int b = 0; b < numPow; b++) {
    r1[b + 1] = r1[b] + binCount(qXbX[b]);
    r2[b + 1] = r2[b] + binCount(qXb_X[b]);
    r3[b + 1] = r3[b] + binCount(q_XbX[b]);
    r4[b + 1] = r4[b] + binCount(q_Xb_X[b]);
  }

  // With the least bending known, the search ends at the first vector that has it and
  // skips every branch that can't reach it; when it is not below minDer, no vector
  // replaces the start vector.
  const Reach reach(numSegm, minNum, numPow, run.get(), freq);
  if (reach.empty() && reach.vectors() > kSayVectors)
    printf("\n %.3g boundary vectors to try for the least bending of %s", reach.vectors(),
           orNull(FTname));
  // Without it, least is -1, which no bending equals.
  const double least = reach.empty() ? -1.0 : reach.least();
  double minDer = 1000000.0;
  const bool search = reach.empty() || least < minDer;

  // Every vector in enumeration order, the first of least bending kept (a later equal one
  // does not replace it). prefix[s] is the bending of the terms of segments 0..s-1, added
  // in order; it depends on curBou[1..s+1] only, and a step that changes segments from c on
  // changes the terms from c - 1 on, so the rest is added onto the same prefix and the sum
  // is the one a full pass gives. Every term is an absolute value, so adding one never
  // lowers the sum (a NaN term leaves a sum that is never below the best): once the prefix
  // reaches minDer, or passes the largest prefix from which the least bending can be
  // reached, no vector sharing curBou[1..s+1] can win, and all of them are skipped.
  std::vector<double> Pxx(numSegm), P_xx(numSegm), prefix(numSegm + 1, 0.0);
  int changed = search ? 0 : -1;  // first segment whose bins changed
  while (changed >= 0) {
    for (int s = changed; s < numSegm; s++) {
      const int lo = curBou[s], hi = curBou[s + 1];
      Pxx[s] = ratio(r1[hi] - r1[lo], r2[hi] - r2[lo]);
      P_xx[s] = ratio(r3[hi] - r3[lo], r4[hi] - r4[lo]);
    }
    int s = changed > 0 ? changed - 1 : 0;
    double der = prefix[s];
    while (s < numSegm && der < minDer) {
      if (!reach.empty() && der > reach.at(s, s ? curBou[s - 1] : 0, curBou[s], curBou[s + 1]))
        break;
      addBend(der, s, numSegm, Pxx.data(), P_xx.data(), freq);
      prefix[++s] = der;
    }
    if (s == numSegm && der < minDer) {
      minDer = der;
      minBou = curBou;
      if (der == least) break;
    }
    changed = stepPast(std::min(s + 1, numSegm - 1), numSegm, minNum, numPow, curBou.data());
  }

  std::vector<int64_t> sums(4 * (size_t)numSegm);
  int64_t *QXBX = sums.data(), *QXB_X = QXBX + numSegm, *Q_XBX = QXB_X + numSegm,
          *Q_XB_X = Q_XBX + numSegm;
  makeFreq(0, numSegm, minBou.data(), QXBX, QXB_X, Q_XBX, Q_XB_X);
  int k = 0;
  for (int s = 0; s < numSegm; s++) {
    qXbX[k] = ratio(QXBX[s], QXB_X[s]);
    q_XbX[k] = ratio(Q_XBX[s], Q_XB_X[s]);
    Pow[k] = Pow[minBou[s]];
    if (freq != 0) {
      qXbX[k] = (9 * qXbX[k] + freq) / 10;
      q_XbX[k] = (9 * q_XbX[k] + freq) / 10;
    }
    if (k == 0 || std::fabs(qXbX[k] - qXbX[k - 1]) > 0.001 ||
        std::fabs(q_XbX[k] - q_XbX[k - 1]) > 0.001)
      k++;
  }
  numPow = k;
}

// ======================================================================================
// 2. Monotone steps
// ======================================================================================

int HistXX::findMaxPxx(int i_min, int i_max, double &xx) const {
  double xx_max = 0, s1 = 0, s2 = 0;
  int id_max = i_max - 1;
  for (int i = i_max - 1; i >= i_min; i--) {
    s1 += qXbX[i];
    s2 += qXb_X[i];
    if ((s1 + s2) * xx_max <= s1) {
      id_max = i;
      if (s1 + s2 != 0) xx_max = s1 / (s1 + s2);
    }
  }
  xx = xx_max;
  return id_max;
}

int HistXX::findMaxP_xx(int i_min, int i_max, double &_xx) const {
  double xx_max = 0, s1 = 0, s2 = 0;
  int id_max = i_min;
  for (int i = i_min; i < i_max; i++) {
    s1 += q_XbX[i];
    s2 += q_Xb_X[i];
    if ((s1 + s2) * xx_max <= s1) {
      id_max = i;
      if (s1 + s2 != 0) xx_max = s1 / (s1 + s2);
    }
  }
  _xx = xx_max;
  return id_max;
}

void HistXX::makeProb(int i1, int i2, double &xx, double &_xx, int _print) const {
  double sum1 = 0, sum2 = 0, has1 = 0, has2 = 0;
  for (int i = i1; i < i2; i++) {
    sum1 += qXbX[i] + qXb_X[i];
    sum2 += q_XbX[i] + q_Xb_X[i];
    has1 += qXbX[i];
    has2 += q_XbX[i];
  }
  xx = has1 / (sum1 > 1.0 ? sum1 : 1.0);
  _xx = has2 / (sum2 > 1.0 ? sum2 : 1.0);
  if (_print) printf("\n %s ", orNull(FTname));
}

void HistXX::monot(int /*_numSegm*/, double _freq) {
  freq = _freq;
  const int n = numPow > 0 ? numPow : 0;
  std::vector<int> iPxx(n), iP_xx(n);
  std::vector<double> Pxx(n), P_xx(n);
  double x;

  // The qXbX fit, from the top step down.
  int i = n - 1, iPow = n;
  while (i >= 0 && iPow != 0) {
    int id;
    if (i != 0) {
      id = findMaxPxx(0, iPow, Pxx[i]);
    } else {
      makeProb(0, iPow, Pxx[0], x, 1);
      id = 0;
    }
    iPxx[i] = id;
    iPow = id;
    i--;
  }
  const int numPxx = n - (i + 1);
  for (int k = 0; k < numPxx; k++) {
    iPxx[k] = iPxx[i + 1 + k];
    Pxx[k] = Pxx[i + 1 + k];
  }

  // The q_XbX fit, from the bottom step up.
  i = 0;
  iPow = 0;
  while (i < n && iPow < n) {
    iP_xx[i] = iPow;
    int id;
    if (i != n - 1) {
      id = findMaxP_xx(iPow, n, P_xx[i]);
    } else {
      makeProb(iPow, n, x, P_xx[i], 1);
      id = n - 1;
    }
    iPow = id + 1;
    i++;
  }
  const int numP_xx = i;

  // Rows at the union of both fits' start bins.
  double *newPow = allocArray<double>(n, true), *newPxx = allocArray<double>(n, true),
         *newP_xx = allocArray<double>(n, true);
  int rows = 0, ix = 0, i_x = 0;
  double prevX = 0, prev_X = 0;
  while (ix < numPxx || i_x < numP_xx) {
    int bin;
    if (ix < numPxx && i_x < numP_xx) {
      const int a = iPxx[ix], b = iP_xx[i_x];
      if (a < b) {
        prevX = Pxx[ix++];
        bin = a;
      } else if (a > b) {
        prev_X = P_xx[i_x++];
        bin = b;
      } else {
        prevX = Pxx[ix++];
        prev_X = P_xx[i_x++];
        bin = a;
      }
    } else if (ix < numPxx) {
      bin = iPxx[ix];
      prevX = Pxx[ix++];
    } else {
      bin = iP_xx[i_x];
      prev_X = P_xx[i_x++];
    }
    newPxx[rows] = prevX;
    newP_xx[rows] = prev_X;
    newPow[rows] = Pow[bin];
    rows++;
  }
  if (rows >= 2 && newPxx[rows - 1] == newPxx[rows - 2] && newP_xx[rows - 1] == newP_xx[rows - 2])
    rows--;
  numPow = rows;
  delete[] Pow;
  delete[] qXbX;
  delete[] q_XbX;
  Pow = newPow;
  qXbX = newPxx;
  q_XbX = newP_xx;
  if (freq != 0)
    for (int k = 0; k < numPow; k++) {
      qXbX[k] = (9 * qXbX[k] + freq) / 10;
      q_XbX[k] = (9 * q_XbX[k] + freq) / 10;
    }
}
