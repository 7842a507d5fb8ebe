#pragma once
// What every benchmark prints for the summary of `./tramline.sh bench`:
//   ROW <name> <value> <unit> target <target>
// Figures are medians of interleaved repetitions; this machine is shared,
// so a figure that has a floor (the same loop doing nothing) subtracts it in
// the same run.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace bench {

inline void Row(const std::string& name, double value, const std::string& unit, const std::string& target) {
  std::printf("ROW %s %.3g %s target %s\n", name.c_str(), value, unit.c_str(), target.c_str());
  std::fflush(stdout);
}

inline double Now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

inline double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  size_t n = v.size();
  return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

// Seconds per call of fn, the median over `reps` samples of `inner` calls.
template <class Fn>
double SecondsPerCall(Fn&& fn, int reps, int inner) {
  std::vector<double> samples;
  samples.reserve(reps);
  for (int r = 0; r < reps; ++r) {
    double t0 = Now();
    for (int i = 0; i < inner; ++i) fn();
    samples.push_back((Now() - t0) / inner);
  }
  return Median(samples);
}

// Two loops measured in alternation (so both see the same machine load):
// the median of (a - b) over the samples, seconds per call.
template <class A, class B>
double DifferencePerCall(A&& a, B&& b, int reps, int inner) {
  std::vector<double> diffs;
  diffs.reserve(reps);
  for (int r = 0; r < reps; ++r) {
    double t0 = Now();
    for (int i = 0; i < inner; ++i) a();
    double t1 = Now();
    for (int i = 0; i < inner; ++i) b();
    double t2 = Now();
    diffs.push_back(((t1 - t0) - (t2 - t1)) / inner);
  }
  return Median(diffs);
}

}  // namespace bench
