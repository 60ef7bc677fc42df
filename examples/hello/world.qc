// world.qc - the game code of the example.

float START_HEALTH = 100;

// The larger of two numbers.
float(float a, float b) max = {
  if (a > b)
    return a;
  return b;
};

// Called by the engine when a map starts.
void() worldspawn = {
  local float amount;
  amount = max(time * 10, START_HEALTH);
  self.health = amount;
  self.velocity = '0 0 1' * frametime;
  dprint(ftos(amount));
  dprint(" health points\n");
};
