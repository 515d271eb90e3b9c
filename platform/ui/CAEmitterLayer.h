#pragma once

#include "platform/ui/CAEmitterCell.h"
#include "platform/ui/CALayer.h"

#include <cstdint>
#include <random>
#include <vector>

extern const char* const kCAEmitterLayerPoint;
extern const char* const kCAEmitterLayerLine;
extern const char* const kCAEmitterLayerRectangle;
extern const char* const kCAEmitterLayerCircle;
extern const char* const kCAEmitterLayerVolume;
extern const char* const kCAEmitterLayerOutline;
extern const char* const kCAEmitterLayerSurface;
extern const char* const kCAEmitterLayerPoints;
extern const char* const kCAEmitterLayerUnordered;
extern const char* const kCAEmitterLayerAdditive;

// A particle system on the CPU. Particles are born from the emitter's shape,
// move and fade in fixed steps of the run loop's clock, and are drawn as their
// cell's picture, tinted by its colour. The same seed gives the same particles.
class CAEmitterLayer : public CALayer {
public:
    static std::shared_ptr<CAEmitterLayer> layer() { return std::make_shared<CAEmitterLayer>(); }

    CGPoint emitterPosition() const { return m_position; }
    void setEmitterPosition(CGPoint p) { m_position = p; }
    CGSize emitterSize() const { return m_size; }
    void setEmitterSize(CGSize s) { m_size = s; }
    const std::string& emitterShape() const { return m_shape; }
    void setEmitterShape(const std::string& shape) { m_shape = shape; }
    const std::string& emitterMode() const { return m_mode; }
    void setEmitterMode(const std::string& mode) { m_mode = mode; }
    const std::string& renderMode() const { return m_renderMode; }
    void setRenderMode(const std::string& mode) { m_renderMode = mode; }
    double birthRate() const { return m_birthRate; }
    void setBirthRate(double rate);
    double lifetime() const { return m_lifetime; }
    void setLifetime(double factor) { m_lifetime = factor; }
    uint32_t seed() const { return m_seed; }
    void setSeed(uint32_t seed);
    const std::vector<std::shared_ptr<CAEmitterCell>>& emitterCells() const { return m_cells; }
    void setEmitterCells(std::vector<std::shared_ptr<CAEmitterCell>> cells);

    // "emitterCells.<name>.birthRate" (and lifetime, velocity, scale, alphaSpeed);
    // false for a path it does not know.
    bool setValueForKeyPath(const std::string& path, double value);

    size_t particleCount() const { return m_particles.size(); }
    bool tick(double now) override;
    bool staysInExtent() const override { return false; }
    // Around every particle drawn now, turned any way, with a point to spare
    // for the filtering of its picture.
    std::optional<CGRect> ownDrawingBox() const override;

protected:
    void drawOwnContent(CGContext& context, const platform::LayerState& state) override;

private:
    struct Particle {
        const CAEmitterCell* cell;
        std::shared_ptr<CAEmitterCell> keep;
        CGPoint position, velocity;
        double age = 0, lifetime = 0, scale = 1, angle = 0, spin = 0, alpha = 1;
        double r = 1, g = 1, b = 1;
    };

    static bool isDrawn(const Particle& p);
    void simulateTo(double now);
    void step(double dt);
    void emit(const std::shared_ptr<CAEmitterCell>& cell);
    double uniform(); // 0 to 1
    double spread(double range) { return (uniform() * 2 - 1) * range; }

    CGPoint m_position;
    CGSize m_size;
    std::string m_shape = kCAEmitterLayerPoint;
    std::string m_mode = kCAEmitterLayerVolume;
    std::string m_renderMode = kCAEmitterLayerUnordered;
    double m_birthRate = 1;
    double m_lifetime = 1;
    uint32_t m_seed = 0;
    std::mt19937 m_random;
    std::vector<std::shared_ptr<CAEmitterCell>> m_cells;
    std::vector<double> m_pendingBirths;
    std::vector<Particle> m_particles;
    double m_simTime = -1;
};
