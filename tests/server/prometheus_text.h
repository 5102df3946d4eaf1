// A strict reader of the Prometheus text exposition format (0.0.4), for tests: every line is a
// HELP, a TYPE or a sample; names and label names follow the format's grammar; label values use
// only its three escapes; every sample belongs to the family whose TYPE came before it, and a
// family is described once; histograms have cumulative buckets ending in le="+Inf" equal to their
// _count. Parse() gives the first fault found, or an empty text.
#pragma once

#include <cmath>
#include <cstdlib>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace QuilloTest {

// Labels sit in a map, so two samples with the same labels compare equal whatever order the text
// wrote them in.
struct PromSample {
    std::string name;
    std::map<std::string, std::string> labels;
    double value = 0;
};

// Parse() adds to both containers and clears neither, so each text needs a fresh object: parsing
// the same text twice reports a second TYPE.
struct PromText {
    std::map<std::string, std::string> types;  // family to type
    std::vector<PromSample> samples;

    // The value of the one sample with this name and these labels, or NaN.
    double Value(const std::string& name, const std::map<std::string, std::string>& labels = {}) const {
        // The whole label map must match: asking for h_bucket without labels does not find
        // h_bucket{le="1"}.
        for (const auto& s : samples)
            if (s.name == name && s.labels == labels) return s.value;
        return std::nan("");
    }

    // Reads line by line: comments update the known families, samples go through Sample() and then
    // BelongsTo(). Histograms() runs last because it needs every sample. After a fault, whatever
    // was read before it stays in types and samples.
    std::string Parse(const std::string& text) {
        // The final line break guarantees that the find() below succeeds for each line, so end is
        // never npos and at finishes exactly on text.size().
        if (text.empty() || text.back() != '\n') return "the text must end with a line break";
        static const std::regex NAME("[a-zA-Z_:][a-zA-Z0-9_:]*");
        static const std::regex LABEL("[a-zA-Z_][a-zA-Z0-9_]*");
        static const std::set<std::string> TYPES = {"counter", "gauge", "histogram", "summary", "untyped"};
        std::set<std::string> helped;
        // The family of the latest TYPE. A HELP line does not change it, so samples are judged by
        // TYPE alone.
        std::string family;
        std::size_t lineNo = 0;
        for (std::size_t at = 0; at < text.size();) {
            std::size_t end = text.find('\n', at);
            std::string line = text.substr(at, end - at);
            at = end + 1;
            ++lineNo;
            std::string where = "line " + std::to_string(lineNo) + ": ";
            if (line.empty()) return where + "empty line";
            if (line[0] == '#') {
                std::smatch m;
                // The space after the name is required even when the help text is empty: "# HELP x
                // " passes, while "# HELP x" falls through to the last branch.
                static const std::regex HELP("# HELP ([^ ]+) (.*)");
                static const std::regex TYPE("# TYPE ([^ ]+) ([a-z]+)");
                if (std::regex_match(line, m, HELP)) {
                    if (!std::regex_match(m[1].str(), NAME)) return where + "bad name in HELP";
                    if (!helped.insert(m[1]).second) return where + "second HELP for " + m[1].str();
                } else if (std::regex_match(line, m, TYPE)) {
                    if (!std::regex_match(m[1].str(), NAME)) return where + "bad name in TYPE";
                    if (!TYPES.count(m[2])) return where + "unknown type " + m[2].str();
                    if (types.count(m[1])) return where + "second TYPE for " + m[1].str();
                    types[m[1]] = m[2];
                    family = m[1];
                } else {
                    return where + "a comment that is neither HELP nor TYPE";
                }
                continue;
            }
            PromSample s;
            if (std::string fault = Sample(line, NAME, LABEL, s); !fault.empty()) return where + fault;
            // The empty test must come first: before any TYPE line there is no entry for
            // BelongsTo() to look up, and types.at() would throw.
            if (family.empty() || !BelongsTo(s.name, family)) return where + s.name + " outside its family's block";
            samples.push_back(std::move(s));
        }
        return Histograms();
    }

private:
    // Requires family to be a key of types. A histogram h also owns h_bucket, h_sum and h_count.
    bool BelongsTo(const std::string& name, const std::string& family) const {
        if (name == family) return true;
        if (types.at(family) != "histogram") return false;
        for (const char* suffix : {"_bucket", "_sum", "_count"})
            if (name == family + suffix) return true;
        return false;
    }

    // One index moves left to right over the name, the optional label set, the value and the
    // optional timestamp. Returns the fault without its line number, which Parse() puts in front.
    static std::string Sample(const std::string& line, const std::regex& nameRe, const std::regex& labelRe, PromSample& s) {
        std::size_t i = 0;
        while (i < line.size() && line[i] != '{' && line[i] != ' ') ++i;
        s.name = line.substr(0, i);
        if (!std::regex_match(s.name, nameRe)) return "bad metric name '" + s.name + "'";
        if (i < line.size() && line[i] == '{') {
            ++i;
            while (i < line.size() && line[i] != '}') {
                // Everything up to '=' is taken as the label name, so a stray space or comma lands
                // in it and fails the name pattern.
                std::size_t eq = line.find('=', i);
                if (eq == std::string::npos) return "label without '='";
                std::string label = line.substr(i, eq - i);
                if (!std::regex_match(label, labelRe)) return "bad label name '" + label + "'";
                i = eq + 1;
                if (i >= line.size() || line[i] != '"') return "label value not quoted";
                std::string value;
                // Only an unescaped quote ends the value. The body steps over the character after
                // a backslash, so a\"b is read as a"b.
                for (++i; i < line.size() && line[i] != '"'; ++i) {
                    if (line[i] != '\\') {
                        value += line[i];
                        continue;
                    }
                    if (++i >= line.size()) return "escape at the end";
                    if (line[i] == 'n') value += '\n';
                    else if (line[i] == '\\' || line[i] == '"') value += line[i];
                    else return std::string("unknown escape \\") + line[i];
                }
                if (i >= line.size()) return "unterminated label value";
                ++i;
                if (!s.labels.emplace(label, value).second) return "label " + label + " twice";
                // A comma may be followed directly by '}', so {a="1",} passes, but {a="1" b="2"}
                // fails for lack of one.
                if (i < line.size() && line[i] == ',') ++i;
                else if (i < line.size() && line[i] != '}') return "expected ',' or '}' after a label";
            }
            if (i >= line.size()) return "unterminated label set";
            ++i;
        }
        if (i >= line.size() || line[i] != ' ') return "expected one space before the value";
        std::string rest = line.substr(i + 1);
        // Without a second space find() gives npos and the whole rest is the value. Two spaces in
        // a row give an empty value, rejected below.
        std::string value = rest.substr(0, rest.find(' '));
        if (value == "+Inf") s.value = INFINITY;
        else if (value == "-Inf") s.value = -INFINITY;
        else if (value == "NaN") s.value = NAN;
        else {
            char* end = nullptr;
            s.value = std::strtod(value.c_str(), &end);
            // strtod leaves end on the terminator for an empty text too, so emptiness needs its
            // own test.
            if (value.empty() || *end != '\0') return "bad value '" + value + "'";
        }
        // A longer rest means a space followed the value: in "5 1700" the value has size 1 and the
        // stamp starts at index 2. A trailing space gives an empty stamp, which fails.
        if (rest.size() > value.size()) {
            std::string stamp = rest.substr(value.size() + 1);
            if (!std::regex_match(stamp, std::regex("-?[0-9]+"))) return "bad timestamp '" + stamp + "'";
        }
        return "";
    }

    // Takes the buckets in the order the text gave them. Bounds 0.1, 0.5, +Inf with counts 2, 5, 5
    // pass; counts 2, 1 fail at the second bucket.
    std::string Histograms() const {
        for (const auto& [family, type] : types) {
            if (type != "histogram") continue;
            double previousLe = -INFINITY, previousCount = 0;
            bool sawInf = false;
            for (const auto& s : samples) {
                if (s.name != family + "_bucket") continue;
                if (!s.labels.count("le")) return family + ": a bucket without le";
                double le = s.labels.at("le") == "+Inf" ? INFINITY : std::strtod(s.labels.at("le").c_str(), nullptr);
                if (le <= previousLe) return family + ": bucket bounds must rise";
                if (s.value < previousCount) return family + ": bucket counts must be cumulative";
                previousLe = le;
                previousCount = s.value;
                // Holds for the last bucket seen. A finite bound after +Inf has already failed the
                // rising check.
                sawInf = std::isinf(le);
            }
            if (!sawInf) return family + ": no le=\"+Inf\" bucket";
            // previousCount is now the +Inf bucket's count. A missing _count is caught here as
            // well, since NaN differs from every number.
            if (Value(family + "_count") != previousCount) return family + ": _count differs from the +Inf bucket";
            if (std::isnan(Value(family + "_sum"))) return family + ": no _sum";
        }
        return "";
    }
};

}  // namespace QuilloTest
