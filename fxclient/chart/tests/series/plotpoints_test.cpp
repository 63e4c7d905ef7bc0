// A plot line's packed points: each way of reading and writing them gives
// what an array of point records gives, including the points that sizing
// and emptying leave empty without writing them.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Plot.h"
#include "ArrayError.h"

namespace {

// The records a line of points stands for, kept the plain way.
using Model = std::vector<_ST_DODPL>;

void ExpectSame(const PlotPoints& points, const Model& model, const std::string& what) {
  ASSERT_EQ(points.GetSize(), static_cast<INT_PTR>(model.size())) << what;
  for (size_t i = 0; i < model.size(); ++i) {
    const _ST_DODPL p = points[static_cast<INT_PTR>(i)];
    const _ST_DODPL& m = model[i];
    ASSERT_EQ(p.nFlag, m.nFlag) << what << ": flag of point " << i;
    ASSERT_EQ(p.dValue, m.dValue) << what << ": value of point " << i;
    ASSERT_EQ(p.nWord, m.nWord) << what << ": word of point " << i;
    ASSERT_EQ(p.strText.str(), m.strText.str()) << what << ": text of point " << i;
    ASSERT_EQ(points.Has(static_cast<INT_PTR>(i)), (m.nFlag & 1) != 0) << what << ": presence of point " << i;
    ASSERT_EQ(points.Value(static_cast<INT_PTR>(i)), m.dValue) << what << ": value read alone, point " << i;
  }
}

// The packed arrays against the records.
void ExpectArrays(PlotPoints& points, const Model& model, const std::string& what) {
  const double* values = points.Values();
  const uint8_t* flags = points.Flags();
  for (size_t i = 0; i < model.size(); ++i) {
    ASSERT_EQ(values[i], model[i].dValue) << what << ": packed value " << i;
    ASSERT_EQ(flags[i], model[i].nFlag) << what << ": packed flag " << i;
  }
}

TEST(PlotPoints, RecordsReadAndWrittenThroughTheirMembers) {
  PlotPoints points;
  points.SetSize(4);
  points[1] = _ST_DODPL{1, 3, 2.5, {}};
  points[2].nFlag = 2;
  points[2].nFlag |= 1;
  points[2].dValue = -4;
  points[3].strText = "peak";
  points[3].nWord = 0;
  points.SetAt(0, _ST_DODPL{1, 1, 7, {}});
  EXPECT_EQ(points[1].nWord, 3);
  EXPECT_EQ(points[2].nFlag, 3);
  points[2].nFlag &= ~1;
  Model model(4);
  model[0] = {1, 1, 7, {}};
  model[1] = {1, 3, 2.5, {}};
  model[2] = {2, 1, -4, {}};
  model[3].nWord = 0;
  model[3].strText = "peak";
  ExpectSame(points, model, "written member by member");
  ExpectArrays(points, model, "written member by member");

  // A copy goes its own way; a record taken from a point keeps its label.
  PlotPoints copy;
  copy.Copy(points);
  points[3].strText.clear();
  points[0].dValue = 8;
  const _ST_DODPL taken = copy[3];
  EXPECT_EQ(taken.strText.str(), "peak");
  EXPECT_EQ(copy[0].dValue, 7);
  EXPECT_TRUE(points[3].strText.empty());

  // Points in order, as records.
  int valid = 0;
  for (const _ST_DODPL& p : copy) valid += p.nFlag & 1;
  EXPECT_EQ(valid, 2);
  EXPECT_EQ(copy.Add(_ST_DODPL{1, 1, 9, {}}), 4);
  EXPECT_EQ(copy[4].dValue, 9);
}

TEST(PlotPoints, PointsOutsideAreTheArrayError) {
  PlotPoints points;
  points.SetSize(3);
  const PlotPoints& view = points;
  struct Case {
    const char* name;
    std::function<void()> reach;
  };
  const Case cases[] = {
      {"read past the end", [&] { (void)view[3]; }},
      {"written past the end", [&] { points[3].dValue = 1; }},
      {"put before the first", [&] { points.Put(-1, 1); }},
      {"presence past the end", [&] { (void)points.Has(3); }},
      {"value past the end", [&] { (void)points.Value(5); }},
      {"cleared past the end", [&] { points.Clear(3); }},
      {"set past the end", [&] { points.SetAt(3, _ST_DODPL{}); }},
      {"run past the end", [&] { points.PutRun(1, 4, [](INT_PTR) { return 9.0; }); }},
      {"run before the first", [&] { points.PutRun(-1, 2, [](INT_PTR) { return 9.0; }); }},
      {"set run past the end", [&] { points.SetRun(2, 4, [](INT_PTR) { return 9.0; }); }},
      {"set run before the first", [&] { points.SetRun(-2, 1, [](INT_PTR) { return 9.0; }); }},
      {"run's values past the end", [&] { (void)points.PutRunValues(2, 4); }},
      {"run's values before the first", [&] { (void)points.PutRunValues(-1, 1); }},
  };
  for (const Case& c : cases) EXPECT_TRUE(kvctest::RaisesArrayError(c.reach)) << c.name;
  points.Clear(-5, 50);  // a range is clipped
  ExpectSame(points, Model(3), "after the refused accesses");
}

// One step of a long random run, applied to the points and the model alike.
struct RandomRun {
  PlotPoints points;
  Model model;
  unsigned seed = 7;
  // Half the passes in order go through the one-pass writer.
  bool runs = false;

  unsigned Next(unsigned n) {
    seed = seed * 1103515245u + 12345u;
    return n ? (seed >> 8) % n : 0;
  }
  std::string Step() {
    const size_t n = model.size();
    const unsigned op = Next(12);
    const INT_PTR i = n ? static_cast<INT_PTR>(Next(static_cast<unsigned>(n))) : 0;
    const double v = static_cast<double>(Next(1000)) - 500;
    switch (n ? op : 0) {
      case 0: {  // sized: the long lines cross several stretches
        const size_t size = Next(4) == 0 ? Next(9000) : Next(40);
        points.SetSize(static_cast<INT_PTR>(size));
        model.resize(size);
        return "sized to " + std::to_string(size);
      }
      case 1:
        points.RemoveAll();
        model.clear();
        return "emptied";
      case 2:
      case 3: {  // a pass in order, as a reload writes
        const INT_PTR from = i, to = std::min<INT_PTR>(static_cast<INT_PTR>(n), from + Next(6000));
        const bool run = runs && op == 3;
        // With runs, half the passes set their points (the flag becomes the
        // valid bit alone) rather than put them.
        const bool only = runs && Next(2) == 0;
        const auto value = [v](INT_PTR k) { return v + static_cast<double>(k); };
        if (run && only) {
          points.SetRun(from, to, value);
        } else if (run && from % 2) {
          points.PutRun(from, to, value);
        } else if (run) {
          // Every other put run fills the values the one-pass writer hands out.
          double* values = points.PutRunValues(from, to);
          EXPECT_EQ(values == nullptr, from >= to);
          for (INT_PTR k = from; k < to; ++k) values[k] = value(k);
        }
        for (INT_PTR k = from; k < to; ++k) {
          if (!run && only) points.Set(k, value(k));
          else if (!run) points.Put(k, value(k));
          model[static_cast<size_t>(k)].nFlag = only ? 1 : model[static_cast<size_t>(k)].nFlag | 1;
          model[static_cast<size_t>(k)].dValue = value(k);
        }
        return std::string(run ? "run" : "pass") + (only ? " set from " : " put from ") + std::to_string(from) + " to " +
               std::to_string(to);
      }
      case 4:
        points.Put(i, v);
        model[static_cast<size_t>(i)].nFlag |= 1;
        model[static_cast<size_t>(i)].dValue = v;
        return "put at " + std::to_string(i);
      case 5:
        points.Clear(i);
        model[static_cast<size_t>(i)].nFlag = 0;
        model[static_cast<size_t>(i)].dValue = 0;
        return "cleared at " + std::to_string(i);
      case 6: {
        const INT_PTR to = i + static_cast<INT_PTR>(Next(3000));
        points.Clear(i, to);
        for (INT_PTR k = i; k < std::min<INT_PTR>(to, static_cast<INT_PTR>(n)); ++k) {
          model[static_cast<size_t>(k)].nFlag = 0;
          model[static_cast<size_t>(k)].dValue = 0;
        }
        return "cleared from " + std::to_string(i);
      }
      case 7: {
        _ST_DODPL p{static_cast<int>(Next(4)), static_cast<int>(Next(3)), v, {}};
        if (Next(2)) p.strText = "label " + std::to_string(Next(5));
        points.SetAt(i, p);
        model[static_cast<size_t>(i)] = p;
        return "set at " + std::to_string(i);
      }
      case 8:
        points[i].nFlag = 2;
        model[static_cast<size_t>(i)].nFlag = 2;
        return "stepped over at " + std::to_string(i);
      case 9:
        points[i].strText = Next(2) ? "text" : "";
        model[static_cast<size_t>(i)].strText = points[i].strText.str();
        return "labelled at " + std::to_string(i);
      case 10: {  // the packed arrays written
        points.Values()[i] = v;
        points.Flags()[i] = 1;
        model[static_cast<size_t>(i)].dValue = v;
        model[static_cast<size_t>(i)].nFlag = 1;
        return "packed arrays written at " + std::to_string(i);
      }
      default: {
        const PlotPoints copy = points;
        points = copy;
        return "copied";
      }
    }
  }
};

TEST(PlotPoints, ALongRunOfEveryWriteMatchesPlainRecords) {
  RandomRun run;
  for (int step = 0; step < 600; ++step) {
    const std::string what = "step " + std::to_string(step) + ", " + run.Step();
    ExpectSame(run.points, run.model, what);
    if (step % 50 == 49) ExpectArrays(run.points, run.model, what);
  }
}

// The one-pass writers among every other write: over points inside and past
// the emptied boundary, over stepped-over flags and labels, they leave what
// the same points put (or set) one by one leave.
TEST(PlotPoints, RunsWrittenInOnePassMatchPointsPutOneByOne) {
  for (unsigned seed : {7u, 11u, 2024u}) {
    RandomRun run;
    run.seed = seed;
    run.runs = true;
    for (int step = 0; step < 600; ++step) {
      const std::string what = "seed " + std::to_string(seed) + ", step " + std::to_string(step) + ", " + run.Step();
      ExpectSame(run.points, run.model, what);
      if (step % 50 == 49) ExpectArrays(run.points, run.model, what);
    }
  }
}

TEST(PlotPoints, SizingAndEmptyingLeaveNoOldPointBehind) {
  // Each case writes a line whole, then empties it or shrinks it, sizes it
  // and writes part of it again: no earlier value, flag or label may show
  // where nothing was written since.
  struct Case {
    const char* name;
    int first;    // size written whole
    int kept;     // points kept by the emptying or shrinking (0: emptied)
    int then;     // size after
    int written;  // points written again, from the first
  };
  const Case cases[] = {
      {"emptied, sized again, nothing written", 5000, 0, 5000, 0},
      {"emptied, sized again, a few written", 5000, 0, 5000, 3},
      {"emptied, sized again, more than a stretch written", 5000, 0, 5000, 2500},
      {"shrunk and grown", 5000, 4500, 5000, 0},
      {"shrunk below a stretch and grown", 5000, 100, 5000, 0},
      {"shrunk, grown past the old end and written over the cut", 300, 200, 6000, 250},
  };
  for (const Case& c : cases) {
    PlotPoints points;
    points.SetSize(c.first);
    for (int i = 0; i < c.first; ++i) {
      points.Put(i, i + 0.5);
      if (i % 97 == 0) points[i].strText = "old";
    }
    if (c.kept == 0) points.RemoveAll();
    else points.SetSize(c.kept);
    points.SetSize(c.then);
    Model model(static_cast<size_t>(c.then));
    for (int i = 0; i < c.kept; ++i) {
      model[static_cast<size_t>(i)] = {1, 1, i + 0.5, {}};
      if (i % 97 == 0) model[static_cast<size_t>(i)].strText = "old";
    }
    for (int i = 0; i < c.written; ++i) {
      points.Put(i, -i);
      model[static_cast<size_t>(i)].nFlag |= 1;
      model[static_cast<size_t>(i)].dValue = -i;
    }
    ExpectSame(points, model, c.name);
    ExpectArrays(points, model, c.name);
  }
}

}  // namespace
