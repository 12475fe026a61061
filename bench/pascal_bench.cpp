// Times the Pascal interpreter against Lua 5.4 on the same small programs (bench/pascal/*.pas
// and *.lua: a counting loop, string building, recursive calls) and prints the ratios, then the
// cost of the line callback. Lua runs as a subprocess ("lua5.4") and times itself with
// os.clock(); a missing lua5.4 only skips the comparison.
//
// Usage: pascal_bench [scale]   (scale multiplies the problem sizes, default 1)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "pascal/PascalInterpreter.h"

using namespace cw;

namespace {

struct TBenchProgram {
  const char* Name;
  int Size;
};

constexpr TBenchProgram kPrograms[] = {
    {"loop", 20000000},
    {"strings", 20000},
    {"fib", 30},
};

std::filesystem::path ScriptDir() {
  return std::filesystem::path(__FILE__).parent_path() / "pascal";
}

std::string ReadFile(const std::filesystem::path& Path) {
  std::ifstream In(Path, std::ios::binary);
  std::stringstream S;
  S << In.rdbuf();
  return S.str();
}

struct TTiming {
  double Seconds = 0;
  long long Result = 0;
};

constexpr int kRepeats = 3;

// Runs Run(N) of the script, the best of kRepeats runs. With Ticks, a line callback counts its
// calls, made every Interval backward jumps and calls.
std::optional<TTiming> TimePascal(const std::string& Source, int N, long long* Ticks = nullptr,
                                  uint32_t Interval = kPasDefaultLineInterval) {
  TPascalInterpreter Script;
  Script.EnableStandardRoutines();
  if (Ticks)
    Script.SetLineCallback(
        [Ticks](TPascalInterpreter&) {
          ++*Ticks;
          return true;
        },
        Interval);
  if (!Script.Compile(Source)) {
    std::printf("  compile error %d at %d: %s\n", Script.LastErrorCode(),
                Script.LastErrorPosition(), Script.LastError().Detail.c_str());
    return std::nullopt;
  }
  TTiming Best{1e30, 0};
  for (int Repeat = 0; Repeat < kRepeats; ++Repeat) {
    std::vector<TPasVariable> Params{TPasVariable::MakeLongint("N", N)};
    std::optional<TPasVariable> Result;
    auto Start = std::chrono::steady_clock::now();
    bool Ok = Script.RunRoutine("Run", Params, &Result);
    auto End = std::chrono::steady_clock::now();
    if (!Ok || !Result) {
      std::printf("  run error %d at %d\n", Script.LastErrorCode(), Script.LastErrorPosition());
      return std::nullopt;
    }
    double Seconds = std::chrono::duration<double>(End - Start).count();
    if (Seconds < Best.Seconds) Best = {Seconds, Result->GetInt()};
  }
  if (Ticks) *Ticks /= kRepeats;
  return Best;
}

// The best of kRepeats runs of the Lua script.
std::optional<TTiming> TimeLua(const std::filesystem::path& Script, int N) {
  std::string Command = "lua5.4 '" + Script.string() + "' " + std::to_string(N) + " 2>/dev/null";
  std::optional<TTiming> Best;
  for (int Repeat = 0; Repeat < kRepeats; ++Repeat) {
    FILE* Pipe = popen(Command.c_str(), "r");
    if (!Pipe) return std::nullopt;
    TTiming T;
    int Read = std::fscanf(Pipe, "%lf %lld", &T.Seconds, &T.Result);
    if (pclose(Pipe) != 0 || Read != 2) return std::nullopt;
    if (!Best || T.Seconds < Best->Seconds) Best = T;
  }
  return Best;
}

}  // namespace

int main(int argc, char** argv) {
  double Scale = argc > 1 ? std::atof(argv[1]) : 1.0;
  if (Scale <= 0) Scale = 1.0;
  std::printf("%-8s %10s %12s %12s %8s\n", "program", "size", "pascal s", "lua s", "ratio");
  for (const TBenchProgram& P : kPrograms) {
    int N = std::string(P.Name) == "fib" ? P.Size : static_cast<int>(P.Size * Scale);
    std::string Source = ReadFile(ScriptDir() / (std::string(P.Name) + ".pas"));
    auto Ours = TimePascal(Source, N, nullptr);
    auto Lua = TimeLua(ScriptDir() / (std::string(P.Name) + ".lua"), N);
    if (!Ours) continue;
    if (Lua) {
      std::printf("%-8s %10d %12.4f %12.4f %8.2f%s\n", P.Name, N, Ours->Seconds, Lua->Seconds,
                  Ours->Seconds / Lua->Seconds,
                  Ours->Result == Lua->Result ? "" : "  (results differ)");
    } else {
      std::printf("%-8s %10d %12.4f %12s %8s\n", P.Name, N, Ours->Seconds, "-", "-");
    }
  }
  // The line callback: none, one that only counts (every kPasDefaultLineInterval ticks), and
  // one called on every tick, which shows the cost of a single call.
  std::printf("\nline callback: none, counting every %u ticks, counting every tick\n",
              kPasDefaultLineInterval);
  std::printf("%-8s %10s %10s %8s %10s %8s %12s\n", "program", "none s", "every s", "cost %",
              "each s", "cost %", "ticks");
  for (const TBenchProgram& P : kPrograms) {
    int N = std::string(P.Name) == "fib" ? P.Size : static_cast<int>(P.Size * Scale);
    std::string Source = ReadFile(ScriptDir() / (std::string(P.Name) + ".pas"));
    long long Ticks = 0, EveryTick = 0;
    auto Without = TimePascal(Source, N);
    auto With = TimePascal(Source, N, &Ticks);
    auto Each = TimePascal(Source, N, &EveryTick, 1);
    if (!Without || !With || !Each) continue;
    auto Cost = [&](double S) { return 100.0 * (S - Without->Seconds) / Without->Seconds; };
    std::printf("%-8s %10.4f %10.4f %8.1f %10.4f %8.1f %12lld\n", P.Name, Without->Seconds,
                With->Seconds, Cost(With->Seconds), Each->Seconds, Cost(Each->Seconds), EveryTick);
  }
  return 0;
}
