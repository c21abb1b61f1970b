#include "tools/scenegen/JobCatalogue.h"

#include <cmath>

#include "game/missions/RouteGuide.h"

namespace hl {

namespace {

using json = nlohmann::json;

struct JobText {
    const char* company;
    const char* title;
    const char* product;
    const char* inTownPlace;  // jobs 0 and 1: the district they go to
};

// Per city, per job index. Jobs 0 and 1 stay in town, 2 and 3 go to the
// next city of the ring, 4 to the one after (the world puts their drop
// positions there).
const JobText kText[JobCatalogue::kCities][JobCatalogue::kJobsPerCity] = {
    {{"顺达物流 Shunda Logistics", "鲜鱼快运 Fish Run", "冷冻鱼 Frozen fish", "东码头 East Quay"},
     {"蓝海能源 Bluesea Energy", "油站补给 Fuel Drop", "柴油 Diesel", "北城 North Town"},
     {"港湾钢铁 Harbour Steel", "钢卷长途 Steel Haul", "钢卷 Steel coils", nullptr},
     {"远航货运 Voyage Freight", "家电配送 Appliances", "家电 Appliances", nullptr},
     {"华运集团 Huayun Group", "集装箱专线 Box Line", "集装箱 Container", nullptr}},
    {{"山泉饮品 Spring Drinks", "山泉水 Spring Water", "矿泉水 Bottled water", "东坡 East Slope"},
     {"青松化工 Pine Chemicals", "液肥运输 Feed Run", "液态肥 Liquid fertiliser", "北岭 North Ridge"},
     {"山城木业 Hill Timber", "原木长途 Timber Haul", "原木 Logs", nullptr},
     {"云岭茶业 Cloudridge Tea", "新茶上市 New Tea", "茶叶 Tea", nullptr},
     {"重工机械 Heavy Works", "挖掘机转运 Digger Move", "挖掘机 Excavator", nullptr}},
    {{"丰收农场 Harvest Farms", "蔬菜早市 Veg Market", "蔬菜 Vegetables", "东集 East Market"},
     {"金田粮油 Goldfield Oils", "食用油 Oil Run", "食用油 Cooking oil", "北仓 North Depot"},
     {"平原建材 Plains Building", "水泥管 Pipe Haul", "水泥管 Concrete pipes", nullptr},
     {"百货商城 Plaza Stores", "换季服装 New Season", "服装 Clothing", nullptr},
     {"风电科技 Windpower Tech", "风机叶片 Blade Move", "叶片 Turbine blade", nullptr}},
    {{"海岸乳业 Coast Dairy", "鲜奶配送 Milk Round", "牛奶 Milk", "东湾 East Bay"},
     {"盐田化工 Saltfield Chem", "液化气 Gas Run", "液化气 LPG", "北滩 North Beach"},
     {"海滨造船 Coast Shipyard", "船板长途 Plate Haul", "船用钢板 Ship plate", nullptr},
     {"椰林食品 Palm Foods", "罐头批发 Cannery Run", "罐头 Canned food", nullptr},
     {"海港码头 Port Terminal", "港口专线 Port Line", "集装箱 Container", nullptr}},
};

// What a job index pays (gold) and awards (experience), the same in every
// city; the trailer it needs.
constexpr float kCash[JobCatalogue::kJobsPerCity] = {400, 500, 900, 1000, 1400};
// The twenty jobs award 13,600 together: the top level (13,300) comes with
// the last delivery, whichever it is. The first jobs award little and no job
// more than the narrowest level band it can land in, so a campaign that
// keeps its cities within three jobs of each other climbs one level at a
// time (docs/economy.md has the check).
constexpr float kExp[JobCatalogue::kJobsPerCity] = {250, 300, 600, 950, 1300};
constexpr int kTrailer[JobCatalogue::kJobsPerCity] = {1, 2, 0, 1, 0};
// The load in kilograms: the later jobs of a city haul more (fish and milk
// first, steel, containers and machines last), the cities a little apart.
constexpr float kCargo[JobCatalogue::kJobsPerCity] = {8000, 11000, 14000, 24000, 28000};
constexpr float kCargoPerCity = 500;
// The heavy hauls' limits, set against the fleet's drives (scripts/truck-
// table): the strongest puller makes them with about a third to a half of
// the clock to spare, the starter, crawling up the hills with such a load,
// does not. By city, jobs 3 and 4.
constexpr float kHaulLimit[JobCatalogue::kCities][2] = {{330, 450}, {210, 360}, {210, 420}, {240, 420}};

float manhattan(const std::array<float, 3>& a, const std::array<float, 3>& b) {
    return std::fabs(a[0] - b[0]) + std::fabs(a[1] - b[1]);
}

}  // namespace

const std::array<std::string, JobCatalogue::kCities>& JobCatalogue::cityNames() {
    static const std::array<std::string, kCities> names = {"港湾 Harbour", "山城 Hillside", "平原 Plainfield",
                                                           "海岸 Coastway"};
    return names;
}

const std::vector<JobCatalogue::Truck>& JobCatalogue::trucks() {
    // Truck 3 is the starter every player owns; the others are bought with
    // the pay of deliveries (docs/economy.md).
    static const std::vector<Truck> list = {
        {"泰坦重卡 Titan", 46000}, {"游侠 Ranger", 28000}, {"迅捷 Swift", 16000}, {"学徒 Rookie", 0}};
    return list;
}

float JobCatalogue::routeMetres(const Places& p, int city, int index) {
    const auto& board = p.board[static_cast<size_t>(city)];
    const auto& hitch = p.hitch[static_cast<size_t>(city)];
    const auto& drop = p.drop[static_cast<size_t>(city * kJobsPerCity + index)];
    return manhattan(board, hitch) + manhattan(hitch, drop);
}

float JobCatalogue::routeClimb(const Places& p, int city, int index) {
    const auto& board = p.board[static_cast<size_t>(city)];
    const auto& hitch = p.hitch[static_cast<size_t>(city)];
    const auto& drop = p.drop[static_cast<size_t>(city * kJobsPerCity + index)];
    return std::max(0.0f, hitch[2] - board[2]) + std::max(0.0f, drop[2] - hitch[2]);
}

float JobCatalogue::timeLimitFor(float metres, float climb) {
    // A careful driver averages 4 m/s (14 km/h) with the corners, the hitch
    // and the stops; a minute more for finding the way, and three seconds
    // for every metre a loaded truck climbs. Whole half-minutes.
    const float seconds = metres / 4.0f + 60.0f + 3.0f * climb;
    return std::ceil(seconds / 30.0f) * 30.0f;
}

JobCatalogue::JobCatalogue(const Places& places) {
    for (int c = 0; c < kCities; ++c) {
        for (int k = 0; k < kJobsPerCity; ++k) {
            const JobText& t = kText[c][k];
            Job j;
            j.city = c;
            j.index = k;
            j.company = t.company;
            j.title = t.title;
            j.product = t.product;
            j.trailerIndex = kTrailer[k];
            j.cargoMass = kCargo[k] + kCargoPerCity * float(c);
            j.destinationCity = k < 2 ? c : k < 4 ? (c + 1) % kCities : (c + 2) % kCities;
            j.destination = k < 2 ? cityNames()[static_cast<size_t>(c)].substr(
                                        0, cityNames()[static_cast<size_t>(c)].find(' ')) +
                                        " " + t.inTownPlace
                                  : cityNames()[static_cast<size_t>(j.destinationCity)];
            // Unlock keys: ten per city, so a key names its city and job.
            j.keyIndex = 10 * (c + 1) + k;
            j.expPoints = kExp[k];
            j.cashPoints = kCash[k];
            j.timers = k >= kFirstHaul ? kHaulLimit[c][k - kFirstHaul]
                                       : timeLimitFor(routeMetres(places, c, k), routeClimb(places, c, k));
            // The drive itself, board by the trailer to the drop along the
            // roads, on the HUD's scale in the route guide's steps: what the
            // guide counts down once the job is taken.
            const float drive = places.drive[static_cast<size_t>(c * kJobsPerCity + k)];
            j.showDistance = RouteGuide::distanceCaption(drive > 0 ? drive : routeMetres(places, c, k));
            const int minutes = static_cast<int>(j.timers) / 60, seconds = static_cast<int>(j.timers) % 60;
            j.showTime = std::to_string(minutes) + (seconds ? ":" + std::to_string(seconds) : "") + " 分钟 min";
            jobs_.push_back(j);
        }
    }
}

json JobCatalogue::missionLevels() const {
    json levels = json::array();
    for (int c = 0; c < kCities; ++c) {
        json missions = json::array();
        for (int k = 0; k < kJobsPerCity; ++k) {
            const Job& j = job(c, k);
            const int n = c * kJobsPerCity + k;
            missions.push_back({{"_pickUpPoint", "PickPoints" + std::to_string(c)},
                                {"_dropPoint", "DropPosition" + std::to_string(n)},
                                {"_timers", j.timers},
                                {"_trailerIndex", j.trailerIndex},
                                {"_cargoMass", j.cargoMass},
                                {"_keyIndex", j.keyIndex},
                                {"_expPoints", j.expPoints},
                                {"_cashPoints", j.cashPoints},
                                {"_cityNo", c},
                                {"_shipMentTitle", j.title},
                                {"_destination", j.destination},
                                {"_product", j.product},
                                {"_time", j.showTime},
                                {"_distance", j.showDistance},
                                {"CouriorCompany", j.company},
                                {"CityName", j.title},
                                {"CouriorType", j.product},
                                {"CouriorCity", j.destination},
                                {"ShowDistance", j.showDistance},
                                {"ShowTime", j.showTime}});
        }
        levels.push_back({{"_cityNo", c}, {"_missions", missions}});
    }
    return levels;
}

}  // namespace hl
