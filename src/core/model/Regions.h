#pragma once
#include <optional>
#include <string>
#include <vector>

namespace veltora::db { class Database; }

namespace veltora::model {

struct Region {
    std::string code; // 代码: six characters
    std::string name; // 名称
};

struct County {
    std::string code;
    std::string province;
    std::string city;
    std::string name;
    bool provinceAdministered = false;
};

// Region lookups of the region picker and the summary scope.
class Regions {
public:
    explicit Regions(db::Database& db) : db_(db) {}

    std::vector<Region> provinces() const;                                   // by code
    std::optional<Region> provinceByName(const std::string& name) const;     // first by code
    std::optional<Region> provinceByCode(const std::string& code) const;
    std::vector<Region> citiesOf(const std::string& provincePrefix) const;   // first 2 characters
    std::optional<Region> cityByName(const std::string& province, const std::string& city) const;
    std::optional<Region> cityByCode(const std::string& code) const;
    std::vector<Region> countiesOf(const std::string& cityPrefix) const;     // first 4 characters
    std::optional<County> countyByNames(const std::string& province, const std::string& city,
                                        const std::string& county) const;
    std::optional<County> countyByCode(const std::string& code) const;
    // The regions whose names hold `part`, each as the start of the codes
    // within it: two characters of a province, four of a city, six of a county.
    std::vector<std::string> codePrefixesNamed(const std::string& part) const;

private:
    db::Database& db_;
};

} // namespace veltora::model
