-- String building: n times, join the numbers 1..100 with commas; the total length.
local function run(n)
  local total = 0
  for i = 1, n do
    local s = ""
    for j = 1, 100 do
      s = s .. tostring(j) .. ","
    end
    total = total + #s
  end
  return total
end
local n = tonumber(arg[1])
local t = os.clock()
local r = run(n)
print(os.clock() - t, r)
