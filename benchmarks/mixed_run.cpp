/*
 * Plans the seeded mixed run and collects its times. PlanMixedRun reads candidate texts once
 * through the program's query: names, pinyin codes, keywords and compatibility pairs. It then
 * draws each step's kind from a share table, and the step's texts, with a single mt19937, so one
 * seed on the same data gives the same plan. MixedActionName turns a step into the row name under
 * which MixedTimes::Add files its time. Print reports nearest-rank percentiles for each row and
 * for all samples pooled.
 */
#include "mixed_run.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "store/recordset.h"

namespace zemorix::bench {
namespace {

// The code points of a UTF-8 text, each as its own string.
std::vector<std::string> Characters(const std::string& text) {
    // For example, "ab" followed by one Chinese character gives three strings, the last of them
    // three bytes long.
    std::vector<std::string> characters;
    for (size_t at = 0; at < text.size();) {
        const auto lead = static_cast<unsigned char>(text[at]);
        const size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : 4;
        characters.push_back(text.substr(at, length));
        at += length;
    }
    return characters;
}

std::string LowerAscii(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return text;
}

// The non-empty values of the first column of a query; texts the search entries refuse
// ([, ] and ') are left out, as a user could not type them.
std::vector<std::string> Column(shell::Form1& f, const store::DatabaseConnection& connection,
                                const std::string& sql) {
    std::vector<std::string> values;
    store::Recordset& rs = f.Query().Run(connection, sql);
    for (; !rs.EndOfSet(); rs.MoveNext()) {
        std::string value = rs.Field(0);
        // Empty values are dropped too, so a drawn text is empty only when its whole source list
        // is.
        if (!value.empty() && value.find_first_of("[]'") == std::string::npos) {
            values.push_back(std::move(value));
        }
    }
    rs.Close();
    return values;
}

class Draw {
  public:
    explicit Draw(std::uint32_t seed) : random_(seed) {}
    std::uint32_t Next() { return static_cast<std::uint32_t>(random_()); }
    // A count of zero returns 0 rather than dividing by zero.
    size_t Below(size_t count) { return count == 0 ? 0 : Next() % count; }
    const std::string& From(const std::vector<std::string>& values) {
        // The empty string is static, so the returned reference stays valid; an empty source list
        // gives the caller an empty text.
        static const std::string none;
        return values.empty() ? none : values[Below(values.size())];
    }
    // `length` characters of `text` from a random place (all of it when it is shorter).
    std::string Part(const std::string& text, size_t length) {
        const std::vector<std::string> characters = Characters(text);
        if (characters.size() <= length) {
            return text;
        }
        // There are size - length + 1 start places, so the last window is included: 5 characters
        // with length 2 give starts 0 to 3.
        const size_t from = Below(characters.size() - length + 1);
        std::string part;
        for (size_t i = from; i < from + length; ++i) {
            part += characters[i];
        }
        return part;
    }

  private:
    std::mt19937 random_;
};

}  // namespace

std::vector<MixedStep> PlanMixedRun(shell::Form1& f, std::uint32_t seed, int count) {
    store::MedicalDatabases& db = f.Databases();
    const std::vector<std::string> diseases =
        Column(f, db.DiseaseConnection, "select name from d_disease");
    const std::vector<std::string> diseaseCodes =
        Column(f, db.DiseaseConnection, "select py from d_disease");
    const std::vector<std::string> drugs =
        Column(f, db.DrugConnection, "select name from q_medicine");
    const std::vector<std::string> pureNames =
        Column(f, db.DrugConnection, "select pure_name from q_medicine");
    const std::vector<std::string> drugCodes =
        Column(f, db.DrugConnection, "select pinyin_short_name from q_medicine");
    const std::vector<std::string> keywords =
        Column(f, db.DiseaseConnection, "select keyword from d_disease");
    std::vector<std::pair<std::string, std::string>> pairs;
    {
        store::Recordset& rs =
            f.Query().Run(db.DrugConnection, "select m1, m2 from q_compatibility");
        for (; !rs.EndOfSet(); rs.MoveNext()) {
            pairs.emplace_back(rs.Field(0), rs.Field(1));
        }
        rs.Close();
    }

    Draw draw(seed);
    // Where the text of a search or of typing comes from: a name of either database.
    auto name = [&]() -> const std::string& {
        // Each call draws twice: once for the database and once for the name within it.
        return draw.Below(2) == 0 ? draw.From(diseases) : draw.From(drugs);
    };
    // Shares of the actions, in hundredths.
    const std::pair<MixedKind, int> shares[] = {
        {MixedKind::EnterModule, 10}, {MixedKind::Choose, 10}, {MixedKind::OpenBrowsed, 10},
        {MixedKind::Type, 16},        {MixedKind::Search, 24}, {MixedKind::OpenResult, 10},
        {MixedKind::Back, 6},         {MixedKind::Forward, 4}, {MixedKind::Compatibility, 5},
        {MixedKind::Population, 5},
    };
    std::vector<MixedStep> steps;
    while (static_cast<int>(steps.size()) < count) {
        // The shares add up to 100, so every roll from 0 to 99 lands in one. Roll 35 passes
        // EnterModule, Choose and OpenBrowsed (25, 15, then 5 left) and stops at Type, since 5 <
        // 16.
        int roll = static_cast<int>(draw.Below(100));
        MixedKind kind = MixedKind::EnterModule;
        for (const auto& [candidate, share] : shares) {
            if (roll < share) {
                kind = candidate;
                break;
            }
            roll -= share;
        }
        // pick is drawn for every step, even for kinds that ignore it, so the sequence of draws
        // stays fixed for a given seed and data.
        MixedStep step{kind, draw.Next(), {}, {}};
        switch (kind) {
            case MixedKind::Type: {
                // Names by their first characters, and the pinyin initials as typed, in lower case.
                const size_t length = 1 + draw.Below(4);
                switch (draw.Below(3)) {
                    case 0:
                        step.text = draw.Part(name(), length);
                        break;
                    case 1:
                        step.text = LowerAscii(draw.Part(draw.From(drugCodes), length));
                        break;
                    default:
                        step.text = LowerAscii(draw.Part(draw.From(diseaseCodes), length));
                        break;
                }
                break;
            }
            case MixedKind::Search:
                // pick % 3 chooses a one-character search, a two-character search, or a whole
                // word.
                switch (step.pick % 3) {
                    case 0:
                        step.text = draw.Part(name(), 1);
                        break;
                    case 1:
                        step.text = draw.Part(name(), 2);
                        break;
                    default: {
                        const std::string& keyword = draw.From(keywords);
                        // All three candidates are drawn before one is chosen, in the braced
                        // list's left-to-right order. The substr up to the first space keeps the
                        // keyword's first word, or all of it when there is no space.
                        const std::string words[] = {draw.From(diseases), draw.From(pureNames),
                                                     keyword.substr(0, keyword.find(' '))};
                        step.text = words[draw.Below(3)];
                        break;
                    }
                }
                break;
            case MixedKind::Compatibility:
                // With no pairs the text stays empty, and the check below draws the step again.
                if (!pairs.empty()) {
                    const auto& pair = pairs[draw.Below(pairs.size())];
                    step.text = pair.first;
                    step.second = pair.second;
                }
                break;
            case MixedKind::Population:
                step.text =
                    draw.Below(2) == 0 ? draw.From(pureNames) : draw.Part(draw.From(pureNames), 2);
                break;
            default:
                break;
        }
        // These kinds need a text. An empty one discards the step and the loop draws again, so
        // only steps with texts are counted toward count.
        if ((kind == MixedKind::Type || kind == MixedKind::Search ||
             kind == MixedKind::Compatibility || kind == MixedKind::Population) &&
            step.text.empty()) {
            continue;
        }
        steps.push_back(std::move(step));
    }
    return steps;
}

const char* MixedModuleName(std::uint32_t pick) {
    // The names follow the order of the labels that CoreRun::Step clicks for EnterModule.
    static const char* const names[] = {"disease", "symptom", "information", "drug"};
    return names[pick % 4];
}

std::string MixedActionName(const MixedStep& step) {
    switch (step.kind) {
        case MixedKind::EnterModule:
            return std::string("enter the ") + MixedModuleName(step.pick) + " module";
        case MixedKind::Choose:
            return "choose in the drop-down";
        case MixedKind::OpenBrowsed:
            return "open a row of the browsing list";
        case MixedKind::Type:
            return "keystroke";
        case MixedKind::Search: {
            // Characters are counted, not bytes, so a two-character Chinese search is named by its
            // 2 characters and not its 6 bytes.
            const size_t length = Characters(step.text).size();
            return length == 1   ? "search one character"
                   : length == 2 ? "search two characters"
                                 : "search a word";
        }
        case MixedKind::OpenResult:
            return "open a search result";
        case MixedKind::Back:
            return "back";
        case MixedKind::Forward:
            return "forward";
        case MixedKind::Compatibility:
            return "compatibility check";
        case MixedKind::Population:
            return "special-population search";
    }
    return "?";
}

// Nearest-rank percentile: the rank is ceil(p·n), clamped to 1..n. With 10 values, p 0.5 gives
// rank 5, which is values[4]; p 1.0 gives the largest; p 0 gives the smallest; an empty list gives
// -1.
double MixedPercentile(std::vector<double> values, double p) {
    if (values.empty()) {
        return -1;
    }
    std::sort(values.begin(), values.end());
    const auto rank = static_cast<size_t>(std::ceil(p * static_cast<double>(values.size())));
    return values[std::clamp<size_t>(rank, 1, values.size()) - 1];
}

void MixedTimes::Add(const std::string& action, double ms, const std::string& text) {
    // order holds each action name once. Print sorts a copy of it, so the first-seen order only
    // serves as the set of names.
    if (std::find(order.begin(), order.end(), action) == order.end()) {
        order.push_back(action);
    }
    samples.push_back({action, ms, text});
}

void MixedTimes::Print(std::FILE* out, const std::string& heading) const {
    std::fprintf(out, "%s\n%8s %8s %8s %5s  %s\n", heading.c_str(), "p50", "p95", "worst", "n",
                 "action (ms), the worst sample's text");
    // Prints one row: the p50, p95, worst time and count, followed by the worst sample's text in
    // quotes when that sample has one.
    auto line = [out](const std::vector<const Sample*>& chosen, const std::string& name) {
        std::vector<double> times;
        const Sample* worst = nullptr;
        for (const Sample* sample : chosen) {
            times.push_back(sample->ms);
            if (worst == nullptr || sample->ms > worst->ms) {
                worst = sample;
            }
        }
        const std::string text =
            worst != nullptr && !worst->text.empty() ? " (\"" + worst->text + "\")" : "";
        std::fprintf(out, "%8.2f %8.2f %8.2f %5zu  %s%s\n", MixedPercentile(times, 0.5),
                     MixedPercentile(times, 0.95), MixedPercentile(times, 1.0), times.size(),
                     name.c_str(), text.c_str());
    };
    std::vector<std::string> sorted = order;
    std::sort(sorted.begin(), sorted.end());
    for (const std::string& action : sorted) {
        std::vector<const Sample*> chosen;
        for (const Sample& sample : samples) {
            if (sample.action == action) {
                chosen.push_back(&sample);
            }
        }
        line(chosen, action);
    }
    std::vector<const Sample*> all;
    for (const Sample& sample : samples) {
        all.push_back(&sample);
    }
    // After the per-action rows, one more row covers every sample together.
    line(all, "all actions pooled");
    std::fflush(out);
}

}  // namespace zemorix::bench
