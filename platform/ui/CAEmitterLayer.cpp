/*
 * Simulates and draws particles. simulateTo brings the simulation up to a time in fixed steps;
 * each step moves and ages the living particles, drops the expired ones and lets emit add new ones
 * from the cells. Drawing and tick both call simulateTo first, and so do the setters for rate and
 * cells, so that steps already due run with the old values. All randomness comes from one
 * generator, which ties the result to the order in which it is asked.
 */
#include "platform/ui/CAEmitterLayer.h"

#include "platform/foundation/RunLoop.h"
#include "platform/graphics/UIImage.h"

#include <cairo.h>

#include <cmath>

const char* const kCAEmitterLayerPoint = "point";
const char* const kCAEmitterLayerLine = "line";
const char* const kCAEmitterLayerRectangle = "rectangle";
const char* const kCAEmitterLayerCircle = "circle";
const char* const kCAEmitterLayerVolume = "volume";
const char* const kCAEmitterLayerOutline = "outline";
const char* const kCAEmitterLayerSurface = "surface";
const char* const kCAEmitterLayerPoints = "points";
const char* const kCAEmitterLayerUnordered = "unordered";
const char* const kCAEmitterLayerAdditive = "additive";

namespace {
constexpr double kStep = 1.0 / 60;
double clamp01(double v) {
    return std::clamp(v, 0.0, 1.0);
}
} // namespace

void CAEmitterLayer::setBirthRate(double rate) {
    simulateTo(platform::RunLoop::main().clock().now());
    m_birthRate = rate;
    changed();
}

// Living particles hold on to the cell they were born from, so they finish their flight after
// their cell has left the list.
void CAEmitterLayer::setEmitterCells(std::vector<std::shared_ptr<CAEmitterCell>> cells) {
    simulateTo(platform::RunLoop::main().clock().now());
    m_cells = std::move(cells);
    changed();
}

// Restarts the random sequence; particles already alive and the simulated time stay as they are.
void CAEmitterLayer::setSeed(uint32_t seed) {
    m_seed = seed;
    m_random.seed(seed);
}

// Dividing by max + 1 keeps the result below 1, so 0 can come out but 1 cannot.
double CAEmitterLayer::uniform() {
    return (m_random() - double(m_random.min())) / (double(m_random.max()) + 1.0);
}

bool CAEmitterLayer::setValueForKeyPath(const std::string& path, double value) {
    const std::string prefix = "emitterCells.";
    if (path.rfind(prefix, 0) != 0)
        return false;
    // The name is all between the prefix and the last dot: in "emitterCells.spark.scale" the
    // prefix ends at 13 and the dot is at 18, giving "spark". An empty or absent name fails the
    // test below.
    size_t dot = path.rfind('.');
    if (dot <= prefix.size())
        return false;
    // What happened up to now happened at the old values.
    simulateTo(platform::RunLoop::main().clock().now());
    std::string name = path.substr(prefix.size(), dot - prefix.size());
    std::string key = path.substr(dot + 1);
    // Only the first cell of that name is changed. A new alphaSpeed also acts on its living
    // particles, because step reads it from the cell; the other keys are read at birth and touch
    // new particles alone.
    for (auto& cell : m_cells) {
        if (cell->name != name)
            continue;
        if (key == "birthRate")
            cell->birthRate = value;
        else if (key == "lifetime")
            cell->lifetime = value;
        else if (key == "velocity")
            cell->velocity = value;
        else if (key == "scale")
            cell->scale = value;
        else if (key == "alphaSpeed")
            cell->alphaSpeed = value;
        else
            return false;
        changed();
        return true;
    }
    return false;
}

bool CAEmitterLayer::tick(double now) {
    simulateTo(now);
    // With the birth rate at zero the layer still asks for frames until its last particle has
    // expired.
    if (!m_particles.empty())
        return true;
    for (auto& cell : m_cells)
        if (cell->enabled && cell->birthRate * m_birthRate > 0)
            return true;
    return CALayer::tick(now);
}

// Steps of a sixtieth of a second from the first look, so that the particles
// depend only on the seed and the time gone, not on when frames were drawn.
void CAEmitterLayer::simulateTo(double now) {
    // The first call only sets the starting time; nothing is born before it.
    if (m_simTime < 0) {
        m_simTime = now;
        return;
    }
    int steps = 0;
    // The small tolerance keeps a step that is due from slipping to the next frame through
    // rounding. At most 600 steps, ten seconds' worth, run in one call.
    while (m_simTime + kStep <= now + 1e-9 && steps < 600) {
        step(kStep);
        m_simTime += kStep;
        ++steps;
    }
    if (steps == 600)
        m_simTime = now; // far behind (a long pause): skip ahead rather than stall
}

// Expired particles go before births, so a newborn is first moved and aged in the next step.
void CAEmitterLayer::step(double dt) {
    for (auto& p : m_particles) {
        p.velocity.x += p.cell->xAcceleration * dt;
        p.velocity.y += p.cell->yAcceleration * dt;
        p.position.x += p.velocity.x * dt;
        p.position.y += p.velocity.y * dt;
        p.age += dt;
        p.angle += p.spin * dt;
        p.scale = std::max(0.0, p.scale + p.cell->scaleSpeed * dt);
        p.alpha = clamp01(p.alpha + p.cell->alphaSpeed * dt);
    }
    std::erase_if(m_particles, [](const Particle& p) { return p.age >= p.lifetime; });
    m_pendingBirths.resize(m_cells.size(), 0);
    for (size_t i = 0; i < m_cells.size(); ++i) {
        auto& cell = m_cells[i];
        if (!cell->enabled || cell->birthRate <= 0 || m_birthRate <= 0) {
            m_pendingBirths[i] = 0;
            continue;
        }
        // Fractions of a birth carry over: at 90 a second a step adds 1.5, so one particle is
        // born, then two. A cell that is off loses its fraction and starts again from zero.
        m_pendingBirths[i] += cell->birthRate * m_birthRate * dt;
        while (m_pendingBirths[i] >= 1) {
            m_pendingBirths[i] -= 1;
            emit(cell);
        }
    }
}

// The order of the random draws is part of the result: adding or moving one changes all that
// follows for the same seed. spread draws even for a range of 0.
void CAEmitterLayer::emit(const std::shared_ptr<CAEmitterCell>& cell) {
    Particle p;
    p.cell = cell.get();
    p.keep = cell;
    p.position = m_position;
    if (m_shape == kCAEmitterLayerLine) {
        p.position.x += (uniform() - 0.5) * m_size.width;
    } else if (m_shape == kCAEmitterLayerRectangle) {
        p.position.x += (uniform() - 0.5) * m_size.width;
        p.position.y += (uniform() - 0.5) * m_size.height;
    } else if (m_shape == kCAEmitterLayerCircle) {
        // The square root spreads particles evenly over the disc: with a width of 100, a draw of
        // 0.25 gives radius 25, which holds a quarter of the area. Without it they would crowd the
        // centre.
        double a = uniform() * 2 * M_PI, r = std::sqrt(uniform()) * m_size.width / 2;
        p.position.x += r * std::cos(a);
        p.position.y += r * std::sin(a);
    }
    double angle = cell->emissionLongitude + spread(cell->emissionRange);
    double speed = cell->velocity + spread(cell->velocityRange);
    p.velocity = {speed * std::cos(angle), speed * std::sin(angle)};
    // A cell lifetime of 2 with range 0.5 under a layer factor of 2 gives 3 to 5 seconds.
    p.lifetime = std::max(0.0, (cell->lifetime + spread(cell->lifetimeRange)) * m_lifetime);
    p.scale = std::max(0.0, cell->scale + spread(cell->scaleRange));
    p.spin = cell->spin + spread(cell->spinRange);
    p.alpha = clamp01(cell->color.alpha() + spread(cell->alphaRange));
    p.r = clamp01(cell->color.red() + spread(cell->redRange));
    p.g = clamp01(cell->color.green() + spread(cell->greenRange));
    p.b = clamp01(cell->color.blue() + spread(cell->blueRange));
    m_particles.push_back(std::move(p));
}

// Shared by ownDrawingBox and drawOwnContent, so that the box leaves out just what the drawing
// skips.
bool CAEmitterLayer::isDrawn(const Particle& p) {
    const auto& image = p.cell->contents;
    return image && image->surface() && p.alpha > 0 && p.scale > 0;
}

std::optional<CGRect> CAEmitterLayer::ownDrawingBox() const {
    constexpr double kFiltering = 1;
    CGRect box = CGRectZero;
    for (const Particle& p : m_particles) {
        if (!isDrawn(p))
            continue;
        const CGSize size = p.cell->contents->size();
        // Half the diagonal covers the picture at any angle: 30 by 40 points at scale 2 reaches
        // 50, plus 1.
        const double reach = p.scale * std::hypot(size.width, size.height) / 2 + kFiltering;
        box = CGRectUnion(box, CGRectMake(p.position.x - reach, p.position.y - reach, 2 * reach, 2 * reach));
    }
    return box;
}

void CAEmitterLayer::drawOwnContent(CGContext& context, const platform::LayerState&) {
    simulateTo(platform::RunLoop::main().clock().now());
    cairo_t* cr = context.cairo();
    cairo_save(cr);
    if (m_renderMode == kCAEmitterLayerAdditive)
        cairo_set_operator(cr, CAIRO_OPERATOR_ADD);
    for (const Particle& p : m_particles) {
        if (!isDrawn(p))
            continue;
        const auto& image = p.cell->contents;
        CGSize size = image->size();
        cairo_save(cr);
        cairo_translate(cr, p.position.x, p.position.y);
        cairo_rotate(cr, p.angle);
        // The surface is measured in pixels, the size in points: a 20-point picture at image scale
        // 2 is 40 pixels wide, so it is halved here and shifted by 20 pixels to centre it.
        cairo_scale(cr, p.scale / image->scale(), p.scale / image->scale());
        cairo_translate(cr, -size.width * image->scale() / 2, -size.height * image->scale() / 2);
        if (p.r >= 0.999 && p.g >= 0.999 && p.b >= 0.999) {
            cairo_set_source_surface(cr, image->surface(), 0, 0);
            cairo_paint_with_alpha(cr, p.alpha);
        } else {
            // A tinted particle: the picture's alpha shapes it, the colour fills it.
            cairo_set_source_rgba(cr, p.r, p.g, p.b, p.alpha);
            cairo_mask_surface(cr, image->surface(), 0, 0);
        }
        cairo_restore(cr);
    }
    cairo_restore(cr);
}
