// Histogram segmentation: the fine grid of counts turned into a few power steps, by least
// bending over every boundary vector (incrEq) or by two monotone step fits (monot).
// Sections, in order:
//   1. Least bending (the bound on the bending still to come, incrEq, nextBou, makeFreq,
//      makeDer)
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

// Moves curBou to the first vector after all those that share curBou[1..j]: the last
// boundary i <= j that can still move right moves by one bin and the later ones go back to
// the least spacing. Returns the first segment whose bins changed, or -1 when no vector
// follows. With j = numSegm - 1 this is the next vector of the enumeration.
int skipPast(int j, int numSegm, int minNum, int numPow, int *curBou) {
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
// is finite.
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

// The least bending of all vectors, found before the search, and for every state of the
// search the largest prefix from which it can still be reached, so that the search goes
// straight to the first vector that has it and skips every other branch.
// A state of segment s is (b[s-1], b[s], b[s+1]) (b[s-1] = 0 for s = 0): the terms of
// segments s..numSegm-1 depend on nothing before it. The sums are taken as incrEq takes
// them, in the vectors' own order; rounding is monotone, so a larger prefix never gives a
// smaller sum after the same terms. Hence least() keeps the least prefix of each state,
// going forward, and at() the largest prefix, going back. Boundary k is held as its
// offset u = b[k] - k*minNum, which runs from 0 to numPow - numSegm*minNum and never falls
// from k to k + 1: the states of a segment are the rising triples of offsets, stored row
// by row.
class Reach {
 public:
  // run holds the four running totals of the truncated counts, numPow + 1 each. Built only
  // for grids of up to 1000 bins when the tables are small and the vectors many; empty()
  // otherwise.
  Reach(int numSegm, int minNum, int numPow, const int64_t *run, double freq)
      : N_(numSegm), m_(minNum), n1_(numPow + 1), w_(numPow - numSegm * minNum + 1) {
    if (numSegm < 4 || numPow > 1000) return;
    // Row (ua, ub) of a segment's states starts at base_[ua * w_ + ub] + ub.
    base_.assign((size_t)w_ * w_, 0);
    for (int ua = 0; ua < w_; ua++)
      for (int ub = ua; ub < w_; ub++) {
        base_[(size_t)ua * w_ + ub] = states_ - ub;
        states_ += w_ - ub;
      }
    if (states_ > ((size_t)1 << 22) / (numSegm + 2)) return;
    // Few vectors are tried faster than the tables are built.
    double vectors = 1;
    for (int k = 1; k < numSegm; k++) vectors = vectors * (w_ - 1 + k) / k;
    if (vectors < 6.0 * states_) return;
    // The ratios of every run of bins lo..hi-1, at lo * n1_ + hi.
    const int64_t *r1 = run, *r2 = r1 + n1_, *r3 = r2 + n1_, *r4 = r3 + n1_;
    P_.reset(allocArray<double>((long long)n1_ * n1_, true));
    Q_.reset(allocArray<double>((long long)n1_ * n1_, true));
    for (int lo = 0; lo < numPow; lo++)
      for (int hi = lo + 1; hi <= numPow; hi++) {
        P_[(size_t)lo * n1_ + hi] = ratio(r1[hi] - r1[lo], r2[hi] - r2[lo]);
        Q_[(size_t)lo * n1_ + hi] = ratio(r3[hi] - r3[lo], r4[hi] - r4[lo]);
      }
    ends_[0] = freq * freq, ends_[1] = (1 - freq) * (1 - freq);
    findLeast();
    // Past minDer's start no vector is searched, and the table is not needed.
    if (least_ < 1000000.0) {
      reach_.reset(allocArray<double>((long long)(numSegm * states_)));
      buildReach();
    }
  }
  bool empty() const { return !P_; }
  // The largest prefix (terms of segments 0..s-1) at b[s-1] = a, b[s] = b, b[s+1] = c
  // from which least() can be reached; -HUGE_VAL when from none.
  double at(int s, int a, int b, int c) const {
    return reach_[index(s, s ? a - (s - 1) * m_ : 0, b - s * m_, c - (s + 1) * m_)];
  }
  // The least bending of all vectors as incrEq sums it; HUGE_VAL when every sum is NaN.
  double least() const { return least_; }

 private:
  size_t index(int s, int ua, int ub, int uc) const {
    return s * states_ + base_[(size_t)ua * w_ + ub] + uc;
  }
  // The offsets boundary k can take after offset prev (boundaries 0 and numSegm are fixed).
  int lowest(int k, int prev) const { return k <= 0 ? 0 : k >= N_ ? w_ - 1 : prev; }
  int highest(int k) const { return k <= 0 ? 0 : w_ - 1; }
  // Ratios of segment k between the offsets u and v; the fixed ends outside 0..numSegm-1.
  const double *row(const double *T, int k, int u) const {
    return T + (size_t)(k * m_ + u) * n1_ + (k + 1) * m_;
  }
  double Pof(int k, int u, int v) const {
    return k < 0 ? ends_[0] : k >= N_ ? 1.0 : row(P_.get(), k, u)[v];
  }
  double Qof(int k, int u, int v) const {
    return k < 0 ? ends_[1] : k >= N_ ? 0.0 : row(Q_.get(), k, u)[v];
  }

  void buildReach() {
    for (int s = N_ - 1; s >= 0; s--)
      for (int a = 0; a <= (s > 1 ? highest(s - 1) : 0); a++)
        for (int b = lowest(s, a); b <= highest(s); b++)
          for (int c = lowest(s + 1, b); c <= highest(s + 1); c++) {
            const double Pm = Pof(s - 1, a, b), P0 = Pof(s, b, c);
            const double Qm = Qof(s - 1, a, b), Q0 = Qof(s, b, c);
            const double dP = P0 - Pm, dQ = Q0 - Qm;
            double best = -HUGE_VAL;
            if (s == N_ - 1) {
              best = lastBelow(std::fabs(dP - (1.0 - P0)),
                               lastBelow(std::fabs(dQ - (0.0 - Q0)), least_));
            } else {
              const double *next = &reach_[index(s + 1, b, c, 0)];
              const double *Pp = row(P_.get(), s + 1, c), *Qp = row(Q_.get(), s + 1, c);
              for (int d = lowest(s + 2, c); d < w_; d++) {
                if (next[d] == -HUGE_VAL) continue;
                const double x = lastBelow(std::fabs(dP - (Pp[d] - P0)),
                                           lastBelow(std::fabs(dQ - (Qp[d] - Q0)), next[d]));
                best = x > best ? x : best;
              }
            }
            reach_[index(s, a, b, c)] = best;
          }
  }

  // Forward over the states (b[s-1], b[s], b[s+1]), each holding its least prefix.
  void findLeast() {
    std::unique_ptr<double[]> cur(allocArray<double>((long long)states_)),
        next(allocArray<double>((long long)states_));
    std::fill(cur.get(), cur.get() + states_, HUGE_VAL);
    for (int c = 0; c <= highest(1); c++) cur[index(0, 0, 0, c)] = 0.0;
    for (int s = 0; s < N_; s++) {
      std::fill(next.get(), next.get() + states_, HUGE_VAL);
      for (int a = 0; a <= (s > 1 ? highest(s - 1) : 0); a++)
        for (int b = lowest(s, a); b <= highest(s); b++)
          for (int c = lowest(s + 1, b); c <= highest(s + 1); c++) {
            const double x = cur[index(0, a, b, c)];
            if (x == HUGE_VAL) continue;
            const double Pm = Pof(s - 1, a, b), P0 = Pof(s, b, c);
            const double Qm = Qof(s - 1, a, b), Q0 = Qof(s, b, c);
            // The terms as addBend adds them; a NaN sum is never below the one kept.
            const double dP = P0 - Pm, dQ = Q0 - Qm;
            if (s == N_ - 1) {
              double der = x;
              der += std::fabs(dP - (1.0 - P0));
              der += std::fabs(dQ - (0.0 - Q0));
              least_ = der < least_ ? der : least_;
              continue;
            }
            const double *Pp = row(P_.get(), s + 1, c), *Qp = row(Q_.get(), s + 1, c);
            double *to = &next[index(0, b, c, 0)];
            for (int d = lowest(s + 2, c); d < w_; d++) {
              double der = x;
              der += std::fabs(dP - (Pp[d] - P0));
              der += std::fabs(dQ - (Qp[d] - Q0));
              to[d] = der < to[d] ? der : to[d];
            }
          }
      std::swap(cur, next);
    }
  }

  int N_, m_, n1_, w_;
  size_t states_ = 0;  // rising triples of offsets
  std::vector<size_t> base_;
  double ends_[2] = {0, 0};
  double least_ = HUGE_VAL;
  std::unique_ptr<double[]> P_, Q_, reach_;
};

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
  int i = numSegm - 1;
  while (i >= 1 && curBou[i + 1] - curBou[i] <= minNum) i--;
  if (i < 1) return 0;
  if (i == numSegm - 1) {
    const int b = curBou[i];
    const int64_t c1 = binCount(qXbX[b]), c2 = binCount(qXb_X[b]);
    const int64_t c3 = binCount(q_XbX[b]), c4 = binCount(q_Xb_X[b]);
    QXBX[i] -= c1, QXB_X[i] -= c2, Q_XBX[i] -= c3, Q_XB_X[i] -= c4;
    QXBX[i - 1] += c1, QXB_X[i - 1] += c2, Q_XBX[i - 1] += c3, Q_XB_X[i - 1] += c4;
    curBou[i]++;
    return 1;
  }
  curBou[i]++;
  for (int j = i; j <= numSegm - 2; j++) curBou[j + 1] = curBou[j] + minNum;
  makeFreq(i - 1, numSegm, curBou, QXBX, QXB_X, Q_XBX, Q_XB_X);
  return 2;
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
    changed = skipPast(std::min(s + 1, numSegm - 1), numSegm, minNum, numPow, curBou.data());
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
  double *newPow = allocArray<double>(n, true), *newPxx = allocArray<double>(n, true), *newP_xx = allocArray<double>(n, true);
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
